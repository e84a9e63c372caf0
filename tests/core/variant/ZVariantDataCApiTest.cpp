/*
 * Drives the flat C functions over variant data and the ZVariantAbi wrapper built on them. Each
 * flat call takes a CApiErrorInfo: on failure it returns null and records the exception's class
 * name and message there, and on success it leaves the type null. The tests also track reference
 * shares through countOf: some calls add a share to their argument, some consume it and return it,
 * and a failed consuming call must leave the caller's share in place. ZVariantAbi holds a handle,
 * shares it on copy and reports failures as thrown exceptions.
 */
#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <functional>
#include <string_view>
#include <string>
#include <vector>

#include "core/convert/ConversionErrorMessage.h"
#include "core/variant/VectorVariantData.h"
#include "core/variant/ZVariantAbi.h"
#include "core/variant/ZVariantData.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/FakeExternalStorage.h"

using namespace Morvane::Lumo;
using namespace Morvane::Lumo::Internal;
using Morvane::Test::AllocationScope;
using Morvane::Test::FakeExternalStorage;
using Dims = std::vector<std::uint64_t>;

namespace {

// Only meaningful for counted data. The null data is not counted.
std::uint32_t countOf(IVariantData* data) { return static_cast<IVariantDataRefCounted*>(data)->referenceCount(); }

struct FlatCall : ::testing::Test {
  // Starting with non-null "stale" strings shows that a successful call actively clears
  // exceptionType to null.
  CApiErrorInfo info{"stale", "stale"};

  void expectFailure(const char* type, const char* message) {
    // Stops the test before the string comparisons when no failure was recorded.
    ASSERT_NE(info.exceptionType, nullptr);
    EXPECT_STREQ(info.exceptionType, type);
    EXPECT_STREQ(info.message, message);
  }
  void expectSuccess() { EXPECT_EQ(info.exceptionType, nullptr) << info.message; }

  IVariantData* int32Array(std::vector<int32_t> values, Dims dims, DataOrdering ordering = DataOrdering::RowMajor) {
    IVariantData* data = ZVariantData_C_API_constructArray(&info, values.data(), WellKnownTypeValue::Int32,
                                                           values.size(), dims, ordering);
    EXPECT_NE(data, nullptr);
    return data;
  }
};

// Null data is a single object: constructNull returns the same pointer every time, copying it
// returns that pointer, and destructing it or a nullptr records no failure. Its type is the
// default WellKnownType.
TEST_F(FlatCall, NullDataIsOneUncountedObject) {
  IVariantData* null = ZVariantData_C_API_constructNull();
  EXPECT_EQ(ZVariantData_C_API_constructNull(), null);
  EXPECT_EQ(ZVariantData_C_API_copy(&info, null), null);
  ZVariantData_C_API_destruct(&info, null);
  ZVariantData_C_API_destruct(&info, nullptr);
  expectSuccess();
  EXPECT_EQ(ZVariantData_C_API_wellKnownDataType(&info, null), WellKnownType());
}

// Each failing creation returns nullptr and leaves the exception class and message in info. The
// type values 0x0050 and 0x0003 are refused with different messages.
TEST_F(FlatCall, CreationFailuresAreRecords) {
  const Dims twoByTwo = {2, 2};
  const double five[] = {1, 2, 3, 4, 5};
  const struct {
    const char* name;
    std::function<IVariantData*(CApiErrorInfo*)> call;
    const char* type;
    const char* message;
  } cases[] = {
      {"allocated custom", [&](CApiErrorInfo* i) { return ZVariantData_C_API_createWithAllocatedArray(i, WellKnownTypeValue::CustomType, twoByTwo, DataOrdering::RowMajor); },
       "runtime_error", "unknown type"},
      {"allocated 0x0050", [&](CApiErrorInfo* i) { return ZVariantData_C_API_createWithAllocatedArray(i, WellKnownType(std::uint16_t{0x0050}), twoByTwo, DataOrdering::RowMajor); },
       "runtime_error", "unknown type"},
      {"allocated 0x0003", [&](CApiErrorInfo* i) { return ZVariantData_C_API_createWithAllocatedArray(i, WellKnownType(std::uint16_t{0x0003}), twoByTwo, DataOrdering::RowMajor); },
       "runtime_error", "not a numeric type"},
      {"array of 5 as 2x2", [&](CApiErrorInfo* i) { return ZVariantData_C_API_constructArray(i, five, WellKnownTypeValue::Double, 5, twoByTwo, DataOrdering::RowMajor); },
       "length_error", "dimensions do not match data length"},
      {"scalar custom", [&](CApiErrorInfo* i) { return ZVariantData_C_API_constructScalar(i, five, WellKnownTypeValue::CustomType); },
       "runtime_error", "unknown type"},
  };
  // The same info is reused, so each case's record replaces the previous one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(&info), nullptr);
    expectFailure(c.type, c.message);
  }
}

// An empty shape resolves to {5}. The allocated Bool array keeps its ColumnMajor ordering, and the
// ZString scalar points at the same text block as the caller's string.
TEST_F(FlatCall, ConstructsArraysScalarsAndAllocatedArrays) {
  const double five[] = {1, 2, 3, 4, 5};
  IVariantData* array = ZVariantData_C_API_constructArray(&info, five, WellKnownTypeValue::Double, 5, {}, DataOrdering::RowMajor);
  expectSuccess();
  const ArrayDimensionsView dims = ZVariantData_C_API_dimensions(&info, array);
  EXPECT_EQ(Dims(dims.begin(), dims.end()), (Dims{5}));
  EXPECT_EQ(static_cast<const double*>(ZVariantData_C_API_constStoredData(&info, array))[4], 5.0);

  const Dims three = {3};
  IVariantData* flags = ZVariantData_C_API_createWithAllocatedArray(&info, WellKnownTypeValue::Bool, three, DataOrdering::ColumnMajor);
  EXPECT_EQ(ZVariantData_C_API_wellKnownDataType(&info, flags), WellKnownType(WellKnownTypeValue::Bool));
  EXPECT_EQ(ZVariantData_C_API_dataOrdering(&info, flags), DataOrdering::ColumnMajor);
  EXPECT_EQ(ZVariantData_C_API_numberAllocatedElements(&info, flags), 3u);

  const ZString text("shared");
  IVariantData* scalar = ZVariantData_C_API_constructScalar(&info, &text, WellKnownTypeValue::String);
  EXPECT_TRUE(ZVariantData_C_API_isScalarStorage(&info, scalar));
  EXPECT_EQ(static_cast<const ZString*>(ZVariantData_C_API_constStoredData(&info, scalar))->data(), text.data());
  expectSuccess();
  for (IVariantData* d : {array, flags, scalar}) ZVariantData_C_API_destruct(&info, d);
}

// Converting to its own type returns the same pointer with a second share, released at once.
// Reordering to the current ordering consumes the caller's share and hands it back, so the count
// stays 1. With a second holder, mutableStoredData returns new data with its elements and moves
// the caller's share away, which leaves other at 1. Reordering that row-major 2x3 to column-major
// gives {1, 4, 2, 5, 3, 6}, so slot 1 is 4.
TEST_F(FlatCall, ShareAccountingOfConvertReorderAndMutableData) {
  IVariantData* data = int32Array({1, 2, 3, 4, 5, 6}, {2, 3});
  EXPECT_EQ(ZVariantData_C_API_convertDataTo(&info, data, WellKnownTypeValue::Int32, ConversionMode::Checked), data);
  EXPECT_EQ(countOf(data), 2u);
  ZVariantData_C_API_destruct(&info, data);

  EXPECT_EQ(ZVariantData_C_API_reorderData(&info, data, DataOrdering::RowMajor), data);
  EXPECT_EQ(countOf(data), 1u);

  IVariantData* other = ZVariantData_C_API_copy(&info, data);  // a second holder
  void* elements = nullptr;
  IVariantData* mine = ZVariantData_C_API_mutableStoredData(&info, data, &elements);
  EXPECT_NE(mine, data);
  EXPECT_EQ(elements, ZVariantData_C_API_constStoredData(&info, mine));
  EXPECT_EQ(countOf(other), 1u);

  IVariantData* column = ZVariantData_C_API_reorderData(&info, mine, DataOrdering::ColumnMajor);
  EXPECT_EQ(static_cast<const int32_t*>(ZVariantData_C_API_constStoredData(&info, column))[1], 4);
  expectSuccess();
  // data and mine were consumed by the calls above, so only other and column still hold shares.
  for (IVariantData* d : {other, column}) ZVariantData_C_API_destruct(&info, d);
}

// Each failing call (reorder on external storage, reshape from a source of another type,
// complex-to-real on int32, an oversized in-place reshape) must leave the argument's count
// unchanged. Passing ints as both target and source then succeeds and consumes its single share.
// Destroying the adaptor releases the external storage exactly once.
TEST_F(FlatCall, FailedConsumingCallsKeepTheCallersShares) {
  FakeExternalStorage<double> storage{{1, 2}, {2}};
  IVariantData* adaptor = ZVariantData_C_API_createWithExternalStorage(&info, &storage);
  EXPECT_EQ(ZVariantData_C_API_reorderData(&info, adaptor, DataOrdering::ColumnMajor), nullptr);
  expectFailure("runtime_error", "Not implemented!");
  EXPECT_EQ(countOf(adaptor), 1u);

  IVariantData* ints = int32Array({1, 2}, {2});
  const Dims one = {1}, two = {2}, three = {3};
  EXPECT_EQ(ZVariantData_C_API_reshapeToZVariant(&info, ints, adaptor, two, DataOrdering::RowMajor), nullptr);
  expectFailure("invalid_argument", "source data does not hold elements of the array's type");
  EXPECT_EQ(countOf(adaptor), 1u);

  IVariantData* reals = ZVariantData_C_API_constructTransmuteComplexToRealVariant(&info, ints);
  EXPECT_EQ(reals, nullptr);
  EXPECT_STREQ(info.exceptionType, "invalid_argument");
  EXPECT_EQ(countOf(ints), 1u);

  ZVariantData_C_API_reshapeNoRealloc(&info, ints, three);
  expectFailure("length_error", "Cannot reshape array to given dimensions without reallocating.");

  IVariantData* copy = ZVariantData_C_API_reshapeToZVariant(&info, ints, ints, one, DataOrdering::RowMajor);
  expectSuccess();  // consumed the one share of ints
  EXPECT_EQ(ZVariantData_C_API_numberAllocatedElements(&info, copy), 1u);
  for (IVariantData* d : {copy, adaptor}) ZVariantData_C_API_destruct(&info, d);
  EXPECT_EQ(storage.releases, 1);
}

// The same 2x2 stored in both orderings is equivalent but not identical, and data is identical to
// itself.
TEST_F(FlatCall, IdentityAndEquivalence) {
  IVariantData* row = int32Array({1, 2, 3, 4}, {2, 2});
  IVariantData* column = int32Array({1, 3, 2, 4}, {2, 2}, DataOrdering::ColumnMajor);
  EXPECT_FALSE(ZVariantData_C_API_isIdenticalTo(&info, row, column));
  EXPECT_TRUE(ZVariantData_C_API_isEquivalentTo(&info, row, column, ConversionMode::Checked));
  EXPECT_TRUE(ZVariantData_C_API_isIdenticalTo(&info, row, row));
  expectSuccess();
  for (IVariantData* d : {row, column}) ZVariantData_C_API_destruct(&info, d);
}

TEST(ZVariantAbi, DefaultValueIsTheNullDataAndCostsNothing) {
  // movedFrom starts non-null, so finding nullptr afterwards proves the move cleared it.
  IVariantData *first = nullptr, *moved = nullptr, *movedFrom = ZVariantData_C_API_constructNull();
  bool empty = false;
  AllocationScope scope;
  {
    // Default construction, copying and moving must not allocate. The default handle is the null
    // data, and isEmpty reports it.
    ZVariantAbi a;
    ZVariantAbi b(a);
    ZVariantAbi c(std::move(b));
    first = a.handle;
    moved = c.handle;
    movedFrom = b.handle;
    empty = c.isEmpty();
  }
  EXPECT_EQ(scope.allocations(), 0u);
  EXPECT_EQ(first, ZVariantData_C_API_constructNull());
  EXPECT_EQ(moved, first);
  EXPECT_EQ(movedFrom, nullptr);
  EXPECT_TRUE(empty);
}

// Copying a ZVariantAbi shares the handle. Converting to its own type returns that handle, mode
// value 7 gives the null data, and an unknown target type is thrown as runtime_error rather than
// returned as a record.
TEST(ZVariantAbi, SharesAndConvertsThroughTheFlatFunctions) {
  const int32_t values[] = {1, 2, 3, 4, 5, 6};
  const Dims twoByThree = {2, 3};
  ZVariantAbi v(VectorVariantData<int32_t>::create(values, 6, twoByThree, DataOrdering::RowMajor));
  ZVariantAbi copy(v);
  EXPECT_EQ(copy.handle, v.handle);
  EXPECT_EQ(countOf(v.handle), 2u);
  EXPECT_EQ(v.wellKnownDataType(), WellKnownType(WellKnownTypeValue::Int32));

  ZVariantAbi same = v.convertDataTo(WellKnownTypeValue::Int32, ConversionMode::Checked);
  EXPECT_EQ(same.handle, v.handle);
  ZVariantAbi rejected = v.convertDataTo(WellKnownTypeValue::Double, ConversionMode(7));
  EXPECT_EQ(rejected.handle, ZVariantData_C_API_constructNull());
  EXPECT_THROW(v.convertDataTo(WellKnownTypeValue::CustomType, ConversionMode::Checked), std::runtime_error);

  // A scalar built from a double holds the value and starts with a single share.
  ZVariantAbi scalar(2.5);
  EXPECT_EQ(*static_cast<const double*>(scalar.constStoredData()), 2.5);
  EXPECT_EQ(countOf(scalar.handle), 1u);

  // The message names the wrapper class, the element type and the element count, here 6 for the
  // 2x3 array.
  EXPECT_EQ(std::string_view(makeConversionErrorMessage<ZVariantDataSharable>(v.wellKnownDataType(), v,
                                                                               WellKnownTypeValue::String)),
            "Cannot convert Morvane::Lumo::ZVariantAbi of type 'int' (size: 6) to 'Morvane::Lumo::ZString'");
}

}  // namespace
