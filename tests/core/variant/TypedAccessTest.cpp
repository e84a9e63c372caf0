/*
 * Checks the typed access templates that ZVariant and its ABI form ZVariantAbi share: type tests,
 * element reads, conversions, single-value reads, iterable ranges and shape helpers. Several
 * checks are templates over the variant form, so both forms meet the same expectations. The error
 * messages name which form failed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/PropertyPath.h"
#include "core/variant/ScalarVariantData.h"
#include "core/variant/StdVectorVariantData.h"
#include "core/variant/VectorVariantData.h"
#include "core/variant/ZVariant.h"
#include "core/variant/ZVariantAbi.h"
#include "tests/support/ExpectThrow.h"

using namespace Morvane::Lumo;
using namespace Morvane::Lumo::Internal;
using Dims = std::vector<std::uint64_t>;

namespace {

// Builds either variant form from a row-major VectorVariantData copy of the values.
template <class V, class T>
V arrayOf(std::initializer_list<T> values, const Dims& dims) {
  return V(VectorVariantData<T>::create(values.begin(), values.size(), dims, DataOrdering::RowMajor));
}

// A counted scalar holding a path, which reports the custom code.
ZVariant pathScalar() {
  return ZVariant(new ScalarVariantDataRefCounted<PropertyPath>(PropertyPath({InternedString("a"), std::uint64_t{3}})));
}

// Assumes the data is a counted object.
std::uint32_t countOf(IVariantData* data) { return static_cast<IVariantDataRefCounted*>(data)->referenceCount(); }

TEST(TypedAccess, IsComparesCodesAndCustomTypeIdentity) {
  const ZVariant null;
  const ZVariant path = pathScalar();
  const ZVariant real(2.5);
  EXPECT_TRUE(null.is<void>());
  EXPECT_TRUE(null.is<PropertyPath>());  // a path has code 0 outside the custom branch
  EXPECT_FALSE(null.is<double>());
  EXPECT_TRUE(path.is<PropertyPath>());
  EXPECT_FALSE(path.is<void>());
  EXPECT_FALSE(path.is<ZString>());
  EXPECT_TRUE(real.is<double>());
  EXPECT_FALSE(real.is<PropertyPath>());
  EXPECT_FALSE(real.is<int64_t>());

  // Without a type identity the ABI form sees custom data as neither null nor any type.
  CApiErrorInfo info;
  // Copies the path data into the ABI form through the C API. info receives any error and is not
  // inspected here.
  const ZVariantAbi abiPath(ZVariantData_C_API_copy(&info, path.data));
  EXPECT_FALSE(abiPath.is<void>());
  EXPECT_FALSE(abiPath.is<PropertyPath>());
  EXPECT_TRUE(ZVariantAbi().is<void>());
  EXPECT_TRUE(ZVariantAbi(2.5).is<double>());
}

// at<T> fails in this order: null, type, bounds.
template <class V>
void checkAtFailures(const std::string& label) {
  SCOPED_TRACE(label);
  const V scalar(2.5);
  // Index 5 of a {2, 3} array is the flat index of the last element, 6.
  const V ints = arrayOf<V, int64_t>({1, 2, 3, 4, 5, 6}, {2, 3});
  const V shapeless(VectorVariantData<double>::create(ArrayDimensionsView(), DataOrdering::RowMajor));
  EXPECT_EQ(scalar.template at<double>(0), 2.5);
  EXPECT_EQ(ints.template at<int64_t>(5), 6);
  ExpectThrowWithText<std::out_of_range>([&] { (void)scalar.template at<double>(1); }, "Indices out of bounds.");
  // Data with no extents holds zero elements, so even index 0 is out of bounds.
  ExpectThrowWithText<std::out_of_range>([&] { (void)shapeless.template at<double>(0); }, "Indices out of bounds.");
  // Index 0 is in range, so the wrong element type alone causes this failure.
  ExpectThrowWithText<std::invalid_argument>([&] { (void)ints.template at<double>(0); }, "Wrong data type.");
  ExpectThrowWithText<std::invalid_argument>([&] { (void)V().template at<double>(0); },
                                             "Cannot access element of null variant.");
}

TEST(TypedAccess, AtChecksNullTypeAndBoundsInBothForms) {
  checkAtFailures<ZVariant>("ZVariant");
  checkAtFailures<ZVariantAbi>("ZVariantAbi");
}

TEST(TypedAccess, ConvertToOwnTypeSharesCountedDataAndCopiesInBufferScalars) {
  const ZVariant array = arrayOf<ZVariant, double>({1, 2}, {2});
  // Converting a counted array to its own type shares the same data object and raises its count to
  // 2.
  const ZVariant same = array.convertTo<double>(ConversionMode::Checked);
  EXPECT_EQ(same.data, array.data);
  EXPECT_EQ(countOf(array.data), 2u);

  const ZVariant scalar(1.5);
  // An in-buffer scalar cannot be shared that way, so the result is a copy held in the new
  // variant's own buffer.
  const ZVariant copy = scalar.convertTo<double>(ConversionMode::Checked);
  EXPECT_TRUE(copy.holdsDataInBuffer());
  EXPECT_EQ(copy.at<double>(0), 1.5);
}

TEST(TypedAccess, ConvertingNullGivesAnEmptyArray) {
  // Null converts to an empty array of the target type rather than staying null.
  const ZVariant empty = ZVariant().convertTo<double>(ConversionMode::Checked);
  EXPECT_TRUE(empty.is<double>());
  EXPECT_TRUE(empty.isEmpty());
  // Null gives a range whose begin and end are both null.
  const auto range = ZVariant().getIterableContainer<double>(ConversionMode::Checked);
  EXPECT_EQ(range.begin, nullptr);
  EXPECT_EQ(range.end, nullptr);
}

TEST(TypedAccess, RejectedConversionsNameTheVariantForm) {
  ExpectThrowWithText<std::runtime_error>(
      [] { (void)arrayOf<ZVariant, double>({2.5}, {1}).convertTo<int64_t>(ConversionMode::Checked); },
      "Cannot convert Morvane::Lumo::ZVariant of type 'double' (size: 1) to 'int64_t'");
  ExpectThrowWithText<std::runtime_error>(
      [] { (void)arrayOf<ZVariantAbi, double>({2.5, 1}, {2}).convertTo<int64_t>(ConversionMode::Checked); },
      "Cannot convert Morvane::Lumo::ZVariantAbi of type 'double' (size: 2) to 'int64_t'");
  // tryConvertTo gives a null variant where convertTo would throw.
  EXPECT_TRUE((arrayOf<ZVariant, double>({2.5}, {1}).tryConvertTo(WellKnownTypeValue::Int64, ConversionMode::Checked).is<void>()));
}

TEST(TypedAccess, TryValueReadsOnlySingleValues) {
  struct Case {
    const char* label;
    ZVariant value;
    bool read;
    std::uint64_t expected;
  };
  // tryValue succeeds only when there is exactly one element: a scalar or a 1 x 1 array. Unchecked
  // truncates 2.9 to 2.
  const Case cases[] = {
      {"in-buffer uint64", ZVariant(std::uint64_t{7}), true, 7},
      {"double truncated", ZVariant(2.9), true, 2},
      {"1 x 1 array", arrayOf<ZVariant, double>({4}, {1, 1}), true, 4},
      {"empty array", arrayOf<ZVariant, double>({}, {0}), false, 0},
      {"1 x 2 array", arrayOf<ZVariant, double>({1, 2}, {1, 2}), false, 0},
      {"null", ZVariant(), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::uint64_t out = 99;
    EXPECT_EQ(c.value.tryValue(out, ConversionMode::Unchecked), c.read);
    // On failure out keeps its 99, so callers can rely on it being untouched.
    EXPECT_EQ(out, c.read ? c.expected : 99);
    if (!c.read) {
      // value throws wherever tryValue returned false.
      EXPECT_THROW((void)c.value.value<std::uint64_t>(ConversionMode::Unchecked), std::runtime_error);
    }
  }
  EXPECT_EQ(std::string_view(ZVariant(ZString("abc")).value<ZString>(ConversionMode::Checked)), "abc");
}

TEST(TypedAccess, ValueNamesTheTargetWhenTheReadFails) {
  ExpectThrowWithText<std::runtime_error>(
      [] { (void)ZVariant(Complex<bool>{true, true}).value<std::uint64_t>(ConversionMode::Checked); },
      "Cannot convert Morvane::Lumo::ZVariant of type 'Morvane::Lumo::Complex<bool,void>' (size: 1) to 'uint64_t'");
  ExpectThrowWithText<std::runtime_error>(
      [] { (void)arrayOf<ZVariant, double>({1, 2}, {2}).value<ZString>(ConversionMode::UncheckedWithText); },
      "Cannot convert Morvane::Lumo::ZVariant of type 'double' (size: 2) to 'Morvane::Lumo::ZString'");
}

// The generic read of a custom type: only the type itself, else "unknown type".
TEST(TypedAccess, CustomTypesAreReadOnlyAsThemselves) {
  const ZVariant path = pathScalar();
  // value of a path returns the same path that getIf points to.
  EXPECT_EQ(path.value<PropertyPath>(ConversionMode::Checked), *path.getIf<PropertyPath>());
  EXPECT_EQ(ZVariant(2.5).getIf<PropertyPath>(), nullptr);
  ExpectThrowWithText<std::runtime_error>([] { (void)ZVariant(2.5).value<PropertyPath>(ConversionMode::Unchecked); },
                                          "unknown type");
  ExpectThrowWithText<std::runtime_error>([] { (void)ZVariant().value<PropertyPath>(ConversionMode::Unchecked); },
                                          "unknown type");
}

TEST(TypedAccess, IterableContainerOwnsItsRange) {
  const ZVariant ints = arrayOf<ZVariant, int32_t>({1, 2, 3}, {3});
  // Converting int32 elements gives a range over 3 doubles owned by the container.
  const auto doubles = ints.getIterableContainer<double>(ConversionMode::Checked);
  ASSERT_EQ(doubles.end - doubles.begin, 3);
  EXPECT_EQ(doubles.begin[2], 3.0);

  const auto scalar = ZVariant(5.0).getIterableContainer<double>(ConversionMode::Checked);
  // For a scalar the range points into the container's own copy of the value, so it lives as long
  // as the container does.
  EXPECT_EQ(scalar.begin, scalar.value.constStoredData());  // inside the container's own buffer
  EXPECT_EQ(scalar.end, scalar.begin + 1);

  std::vector<PropertyPath> paths(2);
  const ZVariant pathArray(new StdVectorVariantData<PropertyPath>(std::move(paths), ArrayDimensionsView(), DataOrdering::RowMajor));
  // Elements already of the requested type are not copied: the container shares the array's data
  // object.
  const auto range = pathArray.getIterableContainer<PropertyPath>();
  EXPECT_EQ(range.value.data, pathArray.data);
  EXPECT_EQ(range.end - range.begin, 2);
}

TEST(TypedAccess, CheckIterableRefusesOnlyElementsOfAnotherType) {
  // An empty array has no elements to mismatch, and null and same-type data pass too; only an int
  // scalar read as double fails.
  EXPECT_NO_THROW((arrayOf<ZVariant, int32_t>({}, {0}).checkIterable<double>()));
  EXPECT_NO_THROW(ZVariant().checkIterable<double>());
  EXPECT_NO_THROW(ZVariant(1.0).checkIterable<double>());
  ExpectThrowWithText<std::runtime_error>([] { ZVariant(1).checkIterable<double>(); },
                                          "Data type mismatch, cannot provide iterable container");
  // A custom type with another target fails with the generic "unknown type".
  ExpectThrowWithText<std::runtime_error>([] { (void)pathScalar().getIterableContainer<double>(ConversionMode::Unchecked); },
                                          "unknown type");
}

TEST(TypedAccess, ShapeTests) {
  struct Case {
    Dims dims;
    bool empty, scalar;
  };
  // Empty means no extents or any zero extent. Scalar needs at least one extent, with every extent
  // equal to 1, so {} is empty but not scalar.
  const Case cases[] = {{{}, true, false}, {{0}, true, false}, {{1}, false, true},
                        {{1, 1}, false, true}, {{1, 2}, false, false}, {{3, 0}, true, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(isEmpty(c.dims), c.empty) << c.dims.size();
    EXPECT_EQ(isScalar(ArrayDimensionsView(c.dims)), c.scalar) << c.dims.size();
  }
  EXPECT_EQ(numberOfElements(Dims{2, 3}), 6u);
}

}  // namespace
