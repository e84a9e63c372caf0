#include "core/SliceFlattener.h"

#include <algorithm>
#include <stdexcept>

#include "core/detail/VectorSize.h"

namespace Morvane::Lumo::Internal {
namespace {

bool isRowMajor(DataOrdering ordering) { return ordering == DataOrdering::RowMajor; }

// true for row-major slice order.
bool sliceOrderIsRowMajor(UseDataOrdering use, DataOrdering ordering) {
  switch (use) {
    case UseDataOrdering::RowMajor: return true;
    case UseDataOrdering::ColumnMajor: return false;
    case UseDataOrdering::FromData: return isRowMajor(ordering);
  }
  throw std::invalid_argument("invalid UseDataOrdering");
}

// The positions the set selects in a dimension of `length`: ascending, each once.
std::vector<std::uint64_t> gatherPositions(const IndexSet& set, std::uint64_t length) {
  std::vector<std::uint64_t> positions;
  for (const auto& item : set.items) {
    const std::vector<std::uint64_t> selected = item->indices(length);
    positions.insert(positions.end(), selected.begin(), selected.end());
  }
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  return positions;
}

std::uint64_t offsetOf(const std::vector<std::uint64_t>& tuple, ArrayDimensionsView dims, bool rowMajor) {
  return rowMajor ? ArrayIndexing::calculateOffsetRowMajor(tuple, dims, false)
                  : ArrayIndexing::calculateOffsetColumnMajor(tuple, dims, false);
}

// Steps `t` to the next tuple of `shape` in the given order; false after the last one.
bool nextTuple(std::vector<std::uint64_t>& t, const std::vector<std::uint64_t>& shape, bool rowMajor) {
  const std::size_t n = t.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t k = rowMajor ? n - 1 - i : i;
    if (++t[k] < shape[k]) return true;
    t[k] = 0;
  }
  return false;
}

}  // namespace

SliceFlattener::SliceFlattener(const std::vector<IndexSet>& sets, ArrayDimensionsView dims,
                               DataOrdering ordering, UseDataOrdering use) {
  if (sets.size() != dims.count)
    throw std::invalid_argument("slice dimensions don't match ZVariant dimensions");

  std::vector<std::vector<std::uint64_t>> positions;
  positions.reserve(sets.size());
  sliceDimensions_.reserve(sets.size());
  for (std::size_t k = 0; k < sets.size(); ++k) {
    for (const auto& item : sets[k].items)
      if (!item->isValid(dims[k])) throw std::invalid_argument("slice dimensions are out of bounds");
    positions.push_back(gatherPositions(sets[k], dims[k]));
    sliceDimensions_.push_back(positions.back().size());
  }

  if (dims.count == 1) {
    offsets_ = std::move(positions.front());
    return;
  }
  const bool sliceRowMajor = sliceOrderIsRowMajor(use, ordering);
  const std::uint64_t count = numberOfElements(sliceDimensions_);
  if (count == 0) return;

  // Walk the slice's tuples in slice order; each maps through the gathered lists to a tuple
  // of the array, whose offset follows the data order.
  reserveElements(offsets_, count);
  std::vector<std::uint64_t> sliceTuple(dims.count, 0);
  std::vector<std::uint64_t> dataTuple(dims.count);
  do {
    for (std::size_t k = 0; k < dims.count; ++k) dataTuple[k] = positions[k][sliceTuple[k]];
    offsets_.push_back(offsetOf(dataTuple, dims, isRowMajor(ordering)));
  } while (nextTuple(sliceTuple, sliceDimensions_, sliceRowMajor));
}

SliceFlattener::SliceFlattener(const IndexSet& set, ArrayDimensionsView dims, DataOrdering ordering,
                               UseDataOrdering use) {
  std::vector<std::uint64_t> positions = gatherPositions(set, numberOfElements(dims));
  sliceDimensions_.push_back(positions.size());
  const bool sliceRowMajor = sliceOrderIsRowMajor(use, ordering);

  // A position counted in slice order is already the storage offset when the two orders agree
  // or when at most one dimension is longer than 1. (Positions exist only when the shape has
  // elements.)
  const auto longDims = std::count_if(dims.begin(), dims.end(), [](std::uint64_t d) { return d > 1; });
  if (longDims <= 1 || sliceRowMajor == isRowMajor(ordering)) {
    offsets_ = std::move(positions);
    return;
  }
  reserveElements(offsets_, positions.size());
  std::vector<std::uint64_t> tuple;
  for (std::uint64_t p : positions) {
    if (sliceRowMajor)
      ArrayIndexing::CalculateIndicesRowMajor(tuple, p, dims, false);
    else
      ArrayIndexing::CalculateIndicesColumnMajor(tuple, p, dims, false);
    offsets_.push_back(offsetOf(tuple, dims, isRowMajor(ordering)));
  }
}

}  // namespace Morvane::Lumo::Internal
