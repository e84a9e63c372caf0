/*
 * Checks vector-backed variant data built by constructVariantDataFromMovedVector or
 * StdVectorVariantData. The tests cover how the shape is settled from the element count and the
 * requested extents, adopting the vector's storage without copying, empty vectors, cloning,
 * reshape, reorder and convert, and the path comparator across scalar, vector and reordered data.
 * Most results are handed straight to a ZVariant, which releases them.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/PropertyPath.h"
#include "core/variant/ScalarVariantData.h"
#include "core/variant/StdVectorVariantData.h"
#include "core/variant/ZVariant.h"
#include "tests/core/variant/VariantTestValues.h"
#include "tests/support/AllocationCounter.h"

using namespace Morvane::Lumo;
using namespace Morvane::Lumo::Internal;
using Morvane::Test::AllocationScope;
using Morvane::Test::textAt;
using Dims = std::vector<std::uint64_t>;

namespace {

// Copies the extents into a vector so whole shapes compare with EXPECT_EQ.
Dims shapeOf(const IVariantData& data) {
  const ArrayDimensionsView dims = data.dimensions();
  return Dims(dims.begin(), dims.end());
}

TEST(StdVectorVariantData, SettlesTheShapeFromTheElements) {
  const struct {
    const char* name;
    std::size_t size;
    Dims shape;
    Dims expected;
    // mismatch marks rows expected to throw length_error; expected is the shape the data should
    // settle on.
    bool mismatch;
  } cases[] = {
      {"2x3", 6, {2, 3}, {2, 3}, false},
      {"no shape", 6, {}, {6}, false},
      {"zero extent", 6, {2, 0}, {6}, false},
      {"wrong count", 6, {4}, {}, true},
      {"empty, no shape", 0, {}, {}, false},
      {"empty, {0}", 0, {0}, {0}, false},
      {"empty, {3, 0}", 0, {3, 0}, {3, 0}, false},
      {"empty, {2}", 0, {2}, {}, true},
      {"product wraps", 6, {1ull << 32, 1ull << 32}, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> elements(c.size, 1.5);
    if (c.mismatch) {
      try {
        constructVariantDataFromMovedVector<double>(std::move(elements), c.shape, DataOrdering::RowMajor);
        ADD_FAILURE() << "no exception";
      } catch (const std::length_error& e) {
        EXPECT_STREQ(e.what(), "dimensions do not match data length");
      }
      continue;
    }
    // numberAllocatedElements follows the element count even when the shape differs, and no
    // vector-backed data counts as scalar storage.
    ZVariant v(constructVariantDataFromMovedVector<double>(std::move(elements), c.shape, DataOrdering::RowMajor));
    EXPECT_EQ(shapeOf(*v.data), c.expected);
    EXPECT_EQ(v.numberAllocatedElements(), c.size);
    EXPECT_FALSE(v.isScalarStorage());
  }
}

TEST(StdVectorVariantData, AdoptsTheVectorWithoutCopying) {
  std::vector<int16_t> elements(1000, 7);
  // Spare capacity means any copy or shrink would move the elements, so an equal data pointer
  // below proves the vector was adopted.
  elements.reserve(2000);
  const int16_t* storage = elements.data();
  AllocationScope scope;
  ZVariant v(constructVariantDataFromMovedVector<int16_t>(std::move(elements), {}, DataOrdering{5}));
  EXPECT_EQ(scope.allocations(), 2u);  // the object and its shape
  EXPECT_EQ(v.constStoredData(), storage);
  EXPECT_TRUE(elements.empty());
  // Out-of-range ordering values are stored and returned as given.
  EXPECT_EQ(v.dataOrdering(), DataOrdering{5});
  EXPECT_EQ(v.data->customTypeComparator(), nullptr);
}

TEST(StdVectorVariantData, EmptyVectorHasNoStorage) {
  // An empty vector with no shape reports no extents and a null element pointer.
  ZVariant v(constructVariantDataFromMovedVector<Duration>({}, {}, DataOrdering::RowMajor));
  EXPECT_EQ(v.dimensions().count, 0u);
  EXPECT_EQ(v.constStoredData(), nullptr);
}

TEST(StdVectorVariantData, CloneSharesStringBlocksAndKeepsShapeAndOrder) {
  std::vector<ZString> texts{ZString(std::string("a")), ZString(std::string("bc"))};
  const char* first = texts[0].data();
  auto* source = static_cast<IVariantDataRefCounted*>(
      constructVariantDataFromMovedVector<ZString>(std::move(texts), {}, DataOrdering::ColumnMajor));
  // The source is released before anything is checked, so the clone must hold its own references
  // to the shared string blocks.
  ZVariant clone(source->clone());
  source->destruct();
  EXPECT_EQ(*clone.typeInfo(), typeid(ZString));
  EXPECT_EQ(static_cast<const ZString*>(clone.constStoredData())[0].data(), first);
  EXPECT_EQ(textAt(static_cast<const ZString*>(clone.constStoredData()) + 1), "bc");
  EXPECT_EQ(shapeOf(*clone.data), (Dims{2}));
  EXPECT_EQ(clone.dataOrdering(), DataOrdering::ColumnMajor);
  EXPECT_EQ(static_cast<IVariantDataRefCounted*>(clone.data)->referenceCount(), 1u);
}

TEST(StdVectorVariantData, ReshapesInPlaceWithinItsElementsAndBuildsVectorData) {
  ZVariant v(constructVariantDataFromMovedVector<double>({1, 2, 3, 4, 5, 6}, {}, DataOrdering::RowMajor));
  const Dims twoByThree = {2, 3}, seven = {7}, two = {2};
  v.data->reshapeNoRealloc(twoByThree);  // more extents are allowed here
  // A shape needing more elements than the 6 held throws; shrinking to {2} is allowed but leaves
  // all 6 allocated.
  EXPECT_THROW(v.data->reshapeNoRealloc(seven), std::length_error);
  v.data->reshapeNoRealloc(two);
  EXPECT_EQ(v.numberAllocatedElements(), 6u);
  // Reordering gives a new VectorVariantData that copies only the 2 elements of the current shape.
  ZVariant column(v.data->reorderData(DataOrdering::ColumnMajor));
  EXPECT_NE(dynamic_cast<VectorVariantData<double>*>(column.data), nullptr);
  EXPECT_EQ(column.numberAllocatedElements(), 2u);
  // Converting to its own type also gives a separate VectorVariantData copy rather than the same
  // object.
  ZVariant same(v.data->convertDataTo(WellKnownTypeValue::Double, ConversionMode::Checked));
  EXPECT_NE(dynamic_cast<VectorVariantData<double>*>(same.data), nullptr);
  EXPECT_EQ(static_cast<const double*>(same.constStoredData())[1], 2.0);
}

// Paths report the custom code and compare with the path comparator, in every family.
TEST(PropertyPathData, EveryFamilyHandsOutThePathComparator) {
  const PropertyPath a({InternedString("channel"), std::uint64_t{1}});
  const PropertyPath b({InternedString("channel"), std::uint64_t{2}});
  ZVariant scalar(new ScalarVariantDataRefCounted<PropertyPath>(a));
  ZVariant array(new StdVectorVariantData<PropertyPath>({a, b}, {}, DataOrdering::RowMajor));
  // The reordered copy is a third family, and it must keep the path comparator.
  ZVariant copied(array.data->reorderData(DataOrdering::ColumnMajor));
  for (const ZVariant* v : {&scalar, &array, &copied}) {
    EXPECT_EQ(v->wellKnownDataType(), WellKnownType(WellKnownTypeValue::CustomType));
    EXPECT_EQ(*v->typeInfo(), typeid(PropertyPath));
    const CustomTypeComparator* compare = v->data->customTypeComparator();
    ASSERT_NE(compare, nullptr);
    EXPECT_EQ(*compare, &equalPropertyPathArrays);
    EXPECT_TRUE((*compare)(v->constStoredData(), &a, 1));
    EXPECT_FALSE((*compare)(v->constStoredData(), &b, 1));
  }
  // Asking to convert path data to CustomType throws runtime_error.
  EXPECT_THROW(array.data->convertDataTo(WellKnownTypeValue::CustomType, ConversionMode::Checked),
               std::runtime_error);
}

}  // namespace
