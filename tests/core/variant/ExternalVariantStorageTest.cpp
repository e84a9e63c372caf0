/*
 * Exercises the adaptor that constructVariantExternal builds over a client's element storage, here
 * a fake holding six doubles shaped 2 by 3. While attached, the ZVariant reports the client's
 * pointer, shape, ordering and type, and writes through an unshared variant reach the client.
 * Calling the storage's detachCallback copies the elements into the adaptor, after which the
 * client's storage is neither read nor released. Destroying an attached variant releases the
 * storage once and clears the callback.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/variant/ExternalVariantStorage.h"
#include "core/variant/VectorVariantData.h"
#include "core/variant/ZVariant.h"
#include "tests/support/FakeExternalStorage.h"

using namespace Morvane::Lumo;
using namespace Morvane::Lumo::Internal;
using Morvane::Test::FakeExternalStorage;
using Dims = std::vector<std::uint64_t>;

namespace {

Dims shapeOf(const ZVariant& v) {
  const ArrayDimensionsView dims = v.dimensions();
  return Dims(dims.begin(), dims.end());
}

// Assumes the variant holds doubles and reads numberAllocatedElements of them.
std::vector<double> doublesOf(const ZVariant& v) {
  const double* first = static_cast<const double*>(v.constStoredData());
  return std::vector<double>(first, first + v.numberAllocatedElements());
}

struct Adaptor : ::testing::Test {
  FakeExternalStorage<double> storage{{1, 2, 3, 4, 5, 6}, {2, 3}};
};

TEST_F(Adaptor, AnswersFromTheClientsStorageWhileAttached) {
  storage.ordering = DataOrdering::ColumnMajor;
  ZVariant v(constructVariantExternal(&storage));
  EXPECT_EQ(v.numberAllocatedElements(), 6u);
  EXPECT_EQ(shapeOf(v), (Dims{2, 3}));
  EXPECT_EQ(v.dataOrdering(), DataOrdering::ColumnMajor);
  EXPECT_EQ(v.wellKnownDataType(), WellKnownType(WellKnownTypeValue::Double));
  EXPECT_FALSE(v.isScalarStorage());
  EXPECT_EQ(v.typeInfo(), nullptr);
  EXPECT_EQ(v.data->customTypeComparator(), nullptr);
  EXPECT_EQ(v.constStoredData(), storage.elements.data());
  // While attached, reorderData throws rather than rearranging the client's elements.
  try {
    v.data->reorderData(DataOrdering::ColumnMajor);  // even its own ordering
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Not implemented!");
  }
}

TEST_F(Adaptor, WritesReachTheStorageOnlyWhileUnshared) {
  ZVariant v(constructVariantExternal(&storage));
  static_cast<double*>(v.mutableStoredData())[0] = 10;
  EXPECT_EQ(storage.elements[0], 10);
  // After the copy, the write through shared lands in a VectorVariantData of its own and the
  // storage keeps 10.
  ZVariant shared(v);
  static_cast<double*>(shared.mutableStoredData())[0] = 20;
  EXPECT_EQ(storage.elements[0], 10);
  EXPECT_NE(dynamic_cast<VectorVariantData<double>*>(shared.data), nullptr);
  EXPECT_EQ(doublesOf(shared), (std::vector<double>{20, 2, 3, 4, 5, 6}));
}

TEST_F(Adaptor, DestroyedWhileAttachedReleasesOnceAndClearsTheCallback) {
  {
    ZVariant v(constructVariantExternal(&storage));
    ASSERT_TRUE(storage.detachCallback);
  }
  EXPECT_EQ(storage.releases, 1);
  EXPECT_FALSE(storage.detachCallback);
}

TEST_F(Adaptor, DetachCopiesTheElementsAndForgetsTheStorage) {
  ZVariant v(constructVariantExternal(&storage));
  storage.detachCallback();
  const int callsAtDetach = storage.calls;
  // Overwriting the client's elements shows that the detached variant now reads its own copy.
  storage.elements.assign(6, -1.0);
  EXPECT_EQ(doublesOf(v), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(shapeOf(v), (Dims{2, 3}));
  // Row-major 1 to 6 in shape 2 by 3 has rows 1 2 3 and 4 5 6; read down the columns this gives 1
  // 4 2 5 3 6.
  ZVariant column(v.data->reorderData(DataOrdering::ColumnMajor));
  EXPECT_EQ(doublesOf(column), (std::vector<double>{1, 4, 2, 5, 3, 6}));
  storage.detachCallback();  // a second detach copies the copy
  EXPECT_EQ(doublesOf(v), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  v = ZVariant();
  EXPECT_EQ(storage.calls, callsAtDetach);
  EXPECT_EQ(storage.releases, 0);
}

TEST_F(Adaptor, ReorderOfADetachedAdaptorSharesItsCopy) {
  ZVariant v(constructVariantExternal(&storage));
  storage.detachCallback();
  ZVariant same(v.data->reorderData(DataOrdering::RowMajor));
  // Reordering to the current ordering returns a new data object over the same elements.
  EXPECT_NE(same.data, v.data);
  EXPECT_EQ(same.constStoredData(), v.constStoredData());
  v = ZVariant();  // the copy outlives the adaptor while shared
  EXPECT_EQ(doublesOf(same), (std::vector<double>{1, 2, 3, 4, 5, 6}));
}

TEST_F(Adaptor, CloneAndReshapeIntoANewArrayCopy) {
  ZVariant v(constructVariantExternal(&storage));
  // A clone is an independent copy: writing 9 into it leaves the client's first element at 1.
  ZVariant clone(static_cast<IVariantDataRefCounted*>(v.data)->clone());
  static_cast<double*>(clone.mutableStoredData())[0] = 9;
  EXPECT_EQ(storage.elements[0], 1);
  const Dims four = {4};
  ZVariant fewer(v.data->reshapeToZVariant(v.data, four, DataOrdering::RowMajor));
  EXPECT_EQ(doublesOf(fewer), (std::vector<double>{1, 2, 3, 4}));
  const Dims other = {2};
  ZVariant ints(VectorVariantData<int32_t>::create(other, DataOrdering::RowMajor));
  // Passing an int32 array as the data to reshape is refused with invalid_argument.
  EXPECT_THROW(v.data->reshapeToZVariant(ints.data, four, DataOrdering::RowMajor), std::invalid_argument);
}

TEST_F(Adaptor, ReshapeInPlaceGoesToTheStorageAndEarlierViewsStayValid) {
  ZVariant v(constructVariantExternal(&storage));
  const ArrayDimensionsView first = v.dimensions();
  const Dims longer = {1, 1, 2, 3};
  // The in-place reshape is handed to the storage, whose dims become {1, 1, 2, 3}, still six
  // elements.
  v.data->reshapeNoRealloc(longer);
  EXPECT_EQ(storage.dims, longer);
  EXPECT_EQ(shapeOf(v), longer);
  EXPECT_EQ(Dims(first.begin(), first.end()), (Dims{2, 3}));  // still readable
  const Dims seven = {7};
  // {7} needs seven elements and the storage holds six, so length_error.
  EXPECT_THROW(v.data->reshapeNoRealloc(seven), std::length_error);
}

TEST_F(Adaptor, ConvertsTheClientsElementsWhileAttached) {
  storage.ordering = DataOrdering::ColumnMajor;
  ZVariant v(constructVariantExternal(&storage));
  ZVariant copy(v.data->convertDataTo(WellKnownTypeValue::Double, ConversionMode::Checked));
  EXPECT_NE(dynamic_cast<VectorVariantData<double>*>(copy.data), nullptr);
  EXPECT_EQ(shapeOf(copy), (Dims{2, 3}));
  EXPECT_EQ(copy.dataOrdering(), DataOrdering::ColumnMajor);
  EXPECT_EQ(doublesOf(copy), storage.elements);
  EXPECT_NE(copy.constStoredData(), storage.elements.data());
  EXPECT_THROW(v.data->convertDataTo(WellKnownTypeValue::CustomType, ConversionMode::Checked), std::runtime_error);
}

TEST(ExternalStorage, RefusesStorageWithoutAnElementTypeOfItsOwn) {
  FakeExternalStorage<double> storage{{1}, {1}};
  storage.code = WellKnownType(WellKnownTypeValue::CustomType);
  // A CustomType storage is refused before the detach callback is installed.
  EXPECT_THROW(constructVariantExternal(&storage), std::runtime_error);
  EXPECT_FALSE(storage.detachCallback);
  EXPECT_THROW(constructVariantExternal(nullptr), std::invalid_argument);
}

}  // namespace
