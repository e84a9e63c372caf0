/*
 * Tests the mapping between index tuples and flat offsets in row-major and column-major order, the
 * per-dimension strides it rests on, and the index items (single values, stepped ranges, and sets
 * of them) that pick positions along one dimension. Each case table lists inputs with the expected
 * results for both orders. Error cases check both the exception type and its text through
 * ExpectThrowWithText. The `check` flag only decides whether bounds are verified; a wrong count of
 * indices is refused either way.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ArrayIndexing.h"
#include "tests/support/ExpectThrow.h"

using namespace Morvane::Lumo;
using Shape = std::vector<std::uint64_t>;
using Tuple = std::vector<std::uint64_t>;

// Worked case: for shape {2, 3} and tuple {1, 2}, row-major gives 1*3 + 2 = 5 and column-major
// gives 1*1 + 2*2 = 5. For tuple {1, 0} they differ: 3 and 1. An empty shape with an empty tuple
// gives offset 0.
TEST(ArrayIndexing, OffsetsInBothOrders) {
  const struct {
    Shape shape;
    Tuple tuple;
    std::uint64_t rowMajor, columnMajor;
  } cases[] = {
      {{2, 3}, {1, 2}, 5, 5},          {{2, 3}, {1, 0}, 3, 1},     {{2, 3}, {0, 2}, 2, 4},
      {{2, 3, 4}, {1, 2, 3}, 23, 23},  {{2, 3, 4}, {1, 0, 0}, 12, 1}, {{}, {}, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ArrayIndexing::calculateOffsetRowMajor(c.tuple, c.shape, true), c.rowMajor);
    EXPECT_EQ(ArrayIndexing::calculateOffsetColumnMajor(c.tuple, c.shape, true), c.columnMajor);
  }
}

TEST(ArrayIndexing, Strides) {
  const Shape shape{2, 3, 4};
  // A row-major stride is the product of the lengths after dimension k, so {2, 3, 4} gives 3*4 =
  // 12, 4 and 1. A column-major stride is the product of the lengths before k, giving 1, 2 and 6.
  // For k = 3, one past the last dimension, both orders give 0.
  const std::uint64_t rowMajor[] = {12, 4, 1, 0}, columnMajor[] = {1, 2, 6, 0};
  for (std::uint64_t k = 0; k < 4; ++k) {
    EXPECT_EQ(ArrayIndexing::CalculateDimStrideRowMajor(k, shape), rowMajor[k]) << k;
    EXPECT_EQ(ArrayIndexing::CalculateDimStrideColumnMajor(k, shape), columnMajor[k]) << k;
  }
}

TEST(ArrayIndexing, OffsetErrors) {
  const Shape shape{2, 3};
  const Shape shape3{2, 3, 4};
  // A wrong count of indices throws invalid_argument even when bounds checking is off.
  for (bool check : {false, true}) {
    ExpectThrowWithText<std::invalid_argument>(
        [&] { (void)ArrayIndexing::calculateOffsetRowMajor({1, 2}, shape3, check); },
        "Wrong number of indices.");
    ExpectThrowWithText<std::invalid_argument>(
        [&] { (void)ArrayIndexing::calculateOffsetColumnMajor({1}, shape, check); },
        "Wrong number of indices.");
  }
  ExpectThrowWithText<std::out_of_range>(
      [&] { (void)ArrayIndexing::calculateOffsetRowMajor({2, 0}, shape, true); }, "Indices out of bounds.");
  // Without checking, index 2 on a length of 2 passes, and the arithmetic gives 2*3 + 0 = 6, one
  // past the last element.
  EXPECT_EQ(ArrayIndexing::calculateOffsetRowMajor({2, 0}, shape, false), 6u);
}

TEST(ArrayIndexing, OffsetArithmeticWraps) {
  // The strides are 2^33, 2 and 1. The first term is 2^31 * 2^33 = 2^64, which wraps to 0 in
  // uint64, so only the last index, 1, remains.
  const Shape shape{std::uint64_t{1} << 32, std::uint64_t{1} << 32, 2};
  EXPECT_EQ(ArrayIndexing::calculateOffsetRowMajor({std::uint64_t{1} << 31, 0, 1}, shape, false), 1u);  // 2^64 + 1
}

TEST(ArrayIndexing, IndicesOfOffsets) {
  const struct {
    Shape shape;
    std::uint64_t offset;
    Tuple rowMajor, columnMajor;
  } cases[] = {
      {{2, 3}, 4, {1, 1}, {0, 2}},
      {{2, 1, 3}, 4, {1, 0, 1}, {0, 0, 2}},
      {{2, 3, 4}, 23, {1, 2, 3}, {1, 2, 3}},
      {{5}, 4, {4}, {4}},
  };
  // The same tuple is reused for every case with a stale, longer content, so each call must resize
  // it to the shape's rank and not just overwrite a prefix.
  Tuple t{9, 9, 9, 9};
  for (const auto& c : cases) {
    // For shape {2, 3} and offset 4, row-major gives 4/3 = 1 with remainder 1, so {1, 1}.
    // Column-major gives 4%2 = 0, then 4/2 = 2, so {0, 2}.
    ArrayIndexing::CalculateIndicesRowMajor(t, c.offset, c.shape, true);
    EXPECT_EQ(t, c.rowMajor);
    ArrayIndexing::CalculateIndicesColumnMajor(t, c.offset, c.shape, true);
    EXPECT_EQ(t, c.columnMajor);
  }
}

TEST(ArrayIndexing, IndicesErrorsAndUncheckedEdges) {
  const Shape s23{2, 3}, none{}, s302{3, 0, 2}, s203{2, 0, 3};
  Tuple t{7};
  ExpectThrowWithText<std::invalid_argument>(
      [&] { ArrayIndexing::CalculateIndicesRowMajor(t, 6, s23, true); }, "Too few indices.");
  EXPECT_TRUE(t.empty());  // emptied before the failure
  ExpectThrowWithText<std::invalid_argument>(
      [&] { ArrayIndexing::CalculateIndicesColumnMajor(t, 0, none, true); }, "Too few indices.");
  // Unchecked, an empty shape yields an empty tuple for offset 0 where the checked call above
  // throws.
  ArrayIndexing::CalculateIndicesRowMajor(t, 0, none, false);
  EXPECT_TRUE(t.empty());
  // A length of 0 gives a stride of 0: the index there is 0, no division by zero.
  ArrayIndexing::CalculateIndicesRowMajor(t, 5, s302, false);
  EXPECT_EQ(t, (Tuple{0, 2, 1}));
  ArrayIndexing::CalculateIndicesColumnMajor(t, 5, s203, false);
  EXPECT_EQ(t, (Tuple{5, 0, 0}));
}

// IndexValue(0, true) counts from the end, so a length of 5 gives 4. Range stops are inclusive, so
// 1..7 step 3 gives 1, 4, 7, and stop 8 gives the same. A start above the stop gives nothing. For
// the huge step, the stop is the last index, 2^64 - 2. After 0 and 2^63, the next step would pass
// 2^64, so the range must end there without wrapping.
TEST(IndexItems, Selections) {
  const struct {
    const char* name;
    const IndexItem& item;
    std::uint64_t length;
    Tuple expected;
  } cases[] = {
      {"value 0 from end", IndexValue(0, true), 5, {4}},
      {"value 2", IndexValue(2), 5, {2}},
      {"1..7 step 3", IndexRange(1, 7, 3), 10, {1, 4, 7}},
      {"1..8 step 3", IndexRange(1, 8, 3), 10, {1, 4, 7}},
      {"6..2", IndexRange(6, 2, 1), 10, {}},
      {"all", IndexRange::all, 4, {0, 1, 2, 3}},
      {"huge step", IndexRange(0, IndexValue(0, true), std::uint64_t{1} << 63), ~std::uint64_t{0},
       {0, std::uint64_t{1} << 63}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.item.indices(c.length), c.expected) << c.name;
    EXPECT_TRUE(c.item.isValid(c.length)) << c.name;
    // A clone selects the same indices as the item it was copied from.
    EXPECT_EQ(c.item.clone()->indices(c.length), c.expected) << c.name;
  }
}

TEST(IndexItems, InvalidSelections) {
  const struct {
    const char* name;
    const IndexItem& item;
    std::uint64_t length;
  } cases[] = {
      {"value 5 of 5", IndexValue(5), 5},      {"value 0 of 0", IndexValue(0), 0},
      {"all of 0", IndexRange::all, 0},       {"stop 5 of 5", IndexRange(0, 5, 1), 5},
      {"start from end 9 of 3", IndexRange(IndexValue(9, true), 0, 1), 3},
  };
  // Each of these is out of range for its length: the stop is inclusive, so stop 5 of 5 is
  // refused, and counting 9 from the end of 3 falls below zero. isValid reports false, and indices
  // throws out_of_range.
  for (const auto& c : cases) {
    EXPECT_FALSE(c.item.isValid(c.length)) << c.name;
    ExpectThrowWithText<std::out_of_range>([&] { (void)c.item.indices(c.length); }, "Index value out-of-range");
  }
  // A zero step is told apart from a range fault: it throws invalid_argument rather than
  // out_of_range.
  const IndexRange stepZero(0, 3, 0);
  EXPECT_FALSE(stepZero.isValid(5));
  EXPECT_THROW((void)stepZero.indices(5), std::invalid_argument);
  EXPECT_TRUE(IndexRange::all.isValid(1));
  EXPECT_TRUE(IndexRange::all.isValid(~std::uint64_t{0}));
}

// Copy construction and copy assignment must give each set its own items. Both copies still answer
// after the original is destroyed; IndexRange(0, 2, 2) on length 5 gives {0, 2}.
TEST(IndexItems, SetCopiesOwnTheirItems) {
  auto original = std::make_unique<IndexSet>(IndexValue(3), IndexRange(0, 2, 2));
  const IndexSet copy = *original;
  IndexSet assigned;
  assigned = *original;
  original.reset();
  for (const IndexSet* s : std::vector<const IndexSet*>{&copy, &assigned}) {
    ASSERT_EQ(s->items.size(), 2u);
    EXPECT_EQ(s->items[0]->indices(5), Tuple{3});
    EXPECT_EQ(s->items[1]->indices(5), (Tuple{0, 2}));
  }
}

TEST(IndexItems, SliceFromIndices) {
  // Each index becomes its own set holding a single value item, and an empty tuple gives no sets.
  const std::vector<IndexSet> sets = ArraySliceFromIndices({3, 0});
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].items.at(0)->indices(4), Tuple{3});
  EXPECT_EQ(sets[1].items.at(0)->indices(4), Tuple{0});
  EXPECT_TRUE(ArraySliceFromIndices({}).empty());
}
