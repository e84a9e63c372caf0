/*
 * Checks SliceFlattener, which turns a slice of an array into slice dimensions and flat offsets
 * into the array's storage. Given one IndexSet per dimension, each dimension is handled
 * separately. Given a single IndexSet, the array is indexed as one flat sequence and the slice has
 * one dimension. DataOrdering gives the storage order, and UseDataOrdering gives the order in
 * which offsets are listed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/SliceFlattener.h"
#include "tests/support/ExpectThrow.h"

using namespace Morvane::Lumo;
using Internal::SliceFlattener;
using Shape = std::vector<std::uint64_t>;
using Offsets = std::vector<std::uint64_t>;
constexpr DataOrdering kRow = DataOrdering::RowMajor, kCol = DataOrdering::ColumnMajor;

namespace {
std::vector<IndexSet> sets(std::initializer_list<IndexSet> list) { return list; }
}  // namespace

// For shape {2, 3}, element (i, j) is stored at 3i + j in row-major data and at i + 2j in
// column-major data. Column 2 of every row gives 2 and 5. Column data listed row by row gives 0,
// 2, 4, 1, 3, 5, while FromData lists storage order 0 to 5.
TEST(SliceFlattener, PerDimension) {
  const struct {
    const char* name;
    std::vector<IndexSet> sets;
    Shape shape;
    DataOrdering ordering;
    UseDataOrdering use;
    Shape sliceDims;
    Offsets offsets;
  } cases[] = {
      {"all x {2}", sets({IndexSet(IndexRange::all), IndexSet(IndexValue(2))}), {2, 3}, kRow,
       UseDataOrdering::RowMajor, {2, 1}, {2, 5}},
      {"col data, row slice", sets({IndexSet(IndexRange::all), IndexSet(IndexRange::all)}), {2, 3}, kCol,
       UseDataOrdering::RowMajor, {2, 3}, {0, 2, 4, 1, 3, 5}},
      {"col data, from data", sets({IndexSet(IndexRange::all), IndexSet(IndexRange::all)}), {2, 3}, kCol,
       UseDataOrdering::FromData, {2, 3}, {0, 1, 2, 3, 4, 5}},
      {"1-d ignores use", sets({IndexSet(IndexValue(3), IndexValue(1), IndexValue(1))}), {4}, kRow,
       static_cast<UseDataOrdering>(7), {2}, {1, 3}},
      {"empty set", sets({IndexSet(), IndexSet(IndexRange::all)}), {2, 3}, kRow, UseDataOrdering::RowMajor,
       {0, 3}, {}},
      {"one element row", ArraySliceFromIndices({1, 2}), {2, 3}, kRow, UseDataOrdering::FromData, {1, 1}, {5}},
      {"one element col", ArraySliceFromIndices({1, 0}), {2, 3}, kCol, UseDataOrdering::FromData, {1, 1}, {1}},
      {"no dimensions", {}, {}, kRow, UseDataOrdering::RowMajor, {}, {}},
  };
  // The one-dimensional set 3, 1, 1 yields offsets 1 and 3, one per distinct index in ascending
  // order, and there the unlisted UseDataOrdering 7 is accepted. An empty set leaves 0 in
  // sliceDims and no offsets.
  for (const auto& c : cases) {
    const SliceFlattener f(c.sets, c.shape, c.ordering, c.use);
    EXPECT_EQ(f.sliceDimensions(), c.sliceDims) << c.name;
    EXPECT_EQ(f.offsets(), c.offsets) << c.name;
  }
}

// Each of these raises invalid_argument with its text: two sets for a three-dimensional shape,
// index 3 in a dimension of size 3, IndexRange(0, 1, 0), and an unlisted UseDataOrdering.
TEST(SliceFlattener, PerDimensionErrors) {
  const Shape shape{2, 3}, shape3{2, 3, 4};
  ExpectThrowWithText<std::invalid_argument>(
      [&] { SliceFlattener(sets({IndexSet(IndexRange::all), IndexSet(IndexRange::all)}), shape3, kRow,
                           UseDataOrdering::RowMajor); },
      "slice dimensions don't match ZVariant dimensions");
  for (const IndexSet& bad : {IndexSet(IndexValue(3)), IndexSet(IndexRange(0, 1, 0))}) {
    ExpectThrowWithText<std::invalid_argument>(
        [&] { SliceFlattener(sets({IndexSet(IndexRange::all), bad}), shape, kRow, UseDataOrdering::RowMajor); },
        "slice dimensions are out of bounds");
  }
  ExpectThrowWithText<std::invalid_argument>(
      [&] { SliceFlattener(sets({IndexSet(IndexRange::all), IndexSet(IndexRange::all)}), shape, kRow,
                           static_cast<UseDataOrdering>(3)); },
      "invalid UseDataOrdering");
}

// Flat index 1 and the last index, 5, are read in the use order and then mapped to storage. Row
// order over column data gives (0,1) at 2 and (1,2) at 5. Column order over row data gives (1,0)
// at 3.
TEST(SliceFlattener, SingleSet) {
  // IndexValue(0, true) picks the last flat element: 5 of six elements, 4 of the five in shape {1,
  // 5}.
  const IndexSet oneAndLast(IndexValue(1), IndexValue(0, true));
  const struct {
    const char* name;
    Shape shape;
    DataOrdering ordering;
    UseDataOrdering use;
    Offsets offsets;
  } cases[] = {
      {"row slice of col data", {2, 3}, kCol, UseDataOrdering::RowMajor, {2, 5}},
      {"col slice of col data", {2, 3}, kCol, UseDataOrdering::ColumnMajor, {1, 5}},
      {"col slice of row data", {2, 3}, kRow, UseDataOrdering::ColumnMajor, {3, 5}},
      {"one long dimension", {1, 5}, kCol, UseDataOrdering::RowMajor, {1, 4}},
  };
  for (const auto& c : cases) {
    const SliceFlattener f(oneAndLast, c.shape, c.ordering, c.use);
    EXPECT_EQ(f.sliceDimensions(), Shape{2}) << c.name;
    EXPECT_EQ(f.offsets(), c.offsets) << c.name;
  }
}

// With a single set the unlisted ordering is rejected even for a one-dimensional shape. Index 6 on
// six elements raises out_of_range instead.
TEST(SliceFlattener, SingleSetErrors) {
  const Shape s6{6}, s23{2, 3};
  ExpectThrowWithText<std::invalid_argument>(
      [&] { SliceFlattener(IndexSet(IndexValue(0)), s6, kRow, static_cast<UseDataOrdering>(3)); },
      "invalid UseDataOrdering");
  ExpectThrowWithText<std::out_of_range>(
      [&] { SliceFlattener(IndexSet(IndexValue(6)), s23, kRow, UseDataOrdering::RowMajor); },
      "Index value out-of-range");
}
