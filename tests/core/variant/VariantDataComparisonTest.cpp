/*
 * Checks the two ways variant data can be compared: isIdenticalTo, which only holds for matching
 * element type, shape, ordering and values, and isEquivalentTo, which compares the values a reader
 * would see and lets type, ordering and some shape differences pass. The small builders below wrap
 * vectors, empty shapes, PropertyPath lists and std::string lists into ZVariant so each table case
 * can make fresh data. Equivalence is always checked in both argument orders. The shape predicates
 * used by the comparison are tested on their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/PropertyPath.h"
#include "core/variant/StdVectorVariantData.h"
#include "core/variant/VariantDataComparison.h"
#include "core/variant/VectorVariantData.h"
#include "core/variant/ZVariant.h"

using namespace Morvane::Lumo;
using namespace Morvane::Lumo::Internal;
using Dims = std::vector<std::uint64_t>;

namespace {

// The vector is taken by value so a braced list such as {1, 2} binds directly, and its elements
// are handed to VectorVariantData together with the shape and ordering.
template <class T>
ZVariant array(std::vector<T> values, const Dims& dims, DataOrdering ordering = DataOrdering::RowMajor) {
  return ZVariant(VectorVariantData<T>::create(values.data(), values.size(), dims, ordering));
}

// Builds a zero-filled array of the given shape. With a zero extent such as {0, 3}, it holds no
// elements.
template <class T>
ZVariant empty(const Dims& dims) {
  return ZVariant(VectorVariantData<T>::create(dims, DataOrdering::RowMajor));
}

// The two paths differ only in their numeric part, so an array holding A twice is not equal to one
// holding A then B.
const PropertyPath pathA({InternedString("channel"), std::uint64_t{1}});
const PropertyPath pathB({InternedString("channel"), std::uint64_t{2}});

// The elements are moved into a StdVectorVariantData and an empty shape list is passed.
ZVariant paths(std::vector<PropertyPath> values) {
  return ZVariant(new StdVectorVariantData<PropertyPath>(std::move(values), {}, DataOrdering::RowMajor));
}

// The shape is one extent equal to the count, so {"a", "b"} gets dims {2}.
ZVariant texts(std::vector<std::string> values) {
  const Dims dims = {values.size()};
  return ZVariant(VectorVariantData<std::string>::create(values.data(), values.size(), dims, DataOrdering::RowMajor));
}

// Each row gives two factories and the expected results of both comparisons. It shows that null
// data, empty arrays of any type or shape, a scalar and a one-element array, and a 2x2 stored in
// either ordering with matching logical layout are all equivalent but not identical, while {2}
// against {2, 1} is neither.
TEST(VariantDataComparison, IdentityAndEquivalence) {
  // NaN never compares equal, so even two variants holding the same NaN are neither identical nor
  // equivalent, unlike -0 and +0, which count as identical.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    std::function<ZVariant()> a, b;
    bool identical, equivalent;
  } cases[] = {
      {"two null data", [] { return ZVariant(); }, [] { return ZVariant(); }, true, true},
      {"null and an empty array", [] { return ZVariant(); }, [] { return empty<double>({0}); }, false, true},
      {"empty arrays of other types and shapes", [] { return empty<int8_t>({0, 3}); },
       [] { return empty<ZString>({5, 0}); }, false, true},
      {"nothing and something", [] { return empty<double>({0}); }, [] { return array<double>({1}, {1}); },
       false, false},
      {"scalar and one-element array", [] { return ZVariant(2.0); }, [] { return array<double>({2}, {1}); },
       false, true},
      {"equal arrays", [] { return array<int16_t>({1, 2}, {2}); }, [] { return array<int16_t>({1, 2}, {2}); },
       true, true},
      {"other orderings of a 2x2", [] { return array<int32_t>({1, 2, 3, 4}, {2, 2}); },
       [] { return array<int32_t>({1, 3, 2, 4}, {2, 2}, DataOrdering::ColumnMajor); }, false, true},
      {"other orderings of a 1x4 compare in place", [] { return array<int32_t>({1, 2, 3, 4}, {1, 4}); },
       [] { return array<int32_t>({1, 2, 3, 4}, {1, 4}, DataOrdering::ColumnMajor); }, false, true},
      {"{2} and {2, 1}", [] { return array<double>({1, 2}, {2}); }, [] { return array<double>({1, 2}, {2, 1}); },
       false, false},
      {"strings and numbers", [] { return array<double>({1}, {1}); }, [] { return ZVariant(ZString("1")); },
       false, false},
      {"-0 and +0", [] { return ZVariant(-0.0); }, [] { return ZVariant(0.0); }, true, true},
      {"NaN and itself", [nan] { return ZVariant(float(nan)); }, [nan] { return ZVariant(float(nan)); }, false,
       false},
      {"path scalars", [] { return ZVariant(new ScalarVariantDataRefCounted<PropertyPath>(pathA)); },
       [] { return ZVariant(new ScalarVariantDataRefCounted<PropertyPath>(pathA)); }, true, true},
      {"path arrays", [] { return paths({pathA, pathB}); }, [] { return paths({pathA, pathB}); }, true, true},
      {"other path arrays", [] { return paths({pathA, pathB}); }, [] { return paths({pathA, pathA}); }, false,
       false},
      {"paths and std::strings share the custom code", [] { return paths({pathA}); },
       [] { return texts({"channel"}); }, false, false},
      {"std::strings", [] { return texts({"a", "b"}); }, [] { return texts({"a", "b"}); }, true, true},
  };
  // SCOPED_TRACE labels any failure with the case name, and the factories run afresh for each case
  // so no data is shared between cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZVariant a = c.a(), b = c.b();
    EXPECT_EQ(isIdenticalTo(*a.data, *b.data), c.identical);
    EXPECT_EQ(isEquivalentTo(*a.data, *b.data, ConversionMode::Checked), c.equivalent);
    // Swapping the arguments must give the same answer, because the comparison may convert or
    // reorder only one side.
    EXPECT_EQ(isEquivalentTo(*b.data, *a.data, ConversionMode::Checked), c.equivalent);
  }
}

// Rows {1, 2, 3, 4} and columns {1, 3, 2, 4} describe the same 2x2. Comparing them must leave no
// extra reference on either side and must not change the column-major side's ordering.
TEST(VariantDataComparison, EquivalenceLeavesBothSidesAsTheyWere) {
  ZVariant row = array<int32_t>({1, 2, 3, 4}, {2, 2});
  ZVariant column = array<int32_t>({1, 3, 2, 4}, {2, 2}, DataOrdering::ColumnMajor);
  ASSERT_TRUE(isEquivalentTo(*row.data, *column.data, ConversionMode::Checked));
  EXPECT_EQ(static_cast<IVariantDataRefCounted*>(row.data)->referenceCount(), 1u);
  EXPECT_EQ(static_cast<IVariantDataRefCounted*>(column.data)->referenceCount(), 1u);
  EXPECT_EQ(column.dataOrdering(), DataOrdering::ColumnMajor);
}

// From the cases: multi-dimensional means at least two extents above 1 and no zero extent, and
// vector-shaped means a non-empty shape with at most one extent above 1 and no zero. So {1, 1} is
// a vector, but {} and {2, 0, 3} are neither.
TEST(VariantDataComparison, ShapePredicates) {
  const struct {
    Dims dims;
    bool multiDimensional, vectorShaped;
  } cases[] = {
      {{2, 3}, true, false}, {{1, 6}, false, true}, {{6}, false, true}, {{1, 1}, false, true},
      {{0}, false, false},   {{}, false, false},    {{2, 0, 3}, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isMultiDimensional(c.dims), c.multiDimensional) << ::testing::PrintToString(c.dims);
    EXPECT_EQ(isVectorShaped(c.dims), c.vectorShaped) << ::testing::PrintToString(c.dims);
  }
}

// An int8 array and a double array with the same values are equivalent because both are compared
// as a common type, but never identical. A fraction such as 1.5 has no int8 match, so that pair
// fails.
TEST(VariantDataComparison, DifferentTypesAreComparedInTheirCommonType) {
  ZVariant ints = array<int8_t>({1, 2, 3}, {3});
  ZVariant doubles = array<double>({1, 2, 3}, {3});
  EXPECT_TRUE(isEquivalentTo(*ints.data, *doubles.data, ConversionMode::Checked));
  EXPECT_TRUE(isEquivalentTo(*doubles.data, *ints.data, ConversionMode::Checked));
  EXPECT_FALSE(isIdenticalTo(*ints.data, *doubles.data));
  // Type and ordering differ at once here: int32 row-major against double column-major still holds
  // the same 2x2.
  ZVariant column = array<double>({1, 3, 2, 4}, {2, 2}, DataOrdering::ColumnMajor);
  ZVariant row = array<int32_t>({1, 2, 3, 4}, {2, 2});
  EXPECT_TRUE(isEquivalentTo(*row.data, *column.data, ConversionMode::Checked));
  ZVariant fractions = array<double>({1.5, 2, 3}, {3});
  EXPECT_FALSE(isEquivalentTo(*ints.data, *fractions.data, ConversionMode::Checked));
}

}  // namespace
