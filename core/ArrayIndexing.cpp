/*
 * Converts between index tuples and flat offsets in row-major and column-major order, computes
 * per-dimension strides and element counts, and resolves index kinds into lists of positions. The
 * offset functions validate the tuple through checkTuple, and the index functions validate the
 * offset through startTuple. Strides are then built in the output vector and divided out of the
 * offset. IndexValue, IndexRange and IndexSet turn one dimension's selection into positions, and
 * IndexSet copies clone their items.
 */
#include "core/ArrayIndexing.h"

#include <stdexcept>

#include "core/detail/VectorSize.h"

namespace Morvane::Lumo {
namespace {

// A wrong tuple length is always refused. The per-dimension bound test runs only when `check` is
// set.
void checkTuple(const std::vector<std::uint64_t>& indices, ArrayDimensionsView dims, bool check) {
  if (indices.size() != dims.count) throw std::invalid_argument("Wrong number of indices.");
  if (!check) return;
  for (std::uint64_t k = 0; k < dims.count; ++k)
    if (indices[k] >= dims[k]) throw std::out_of_range("Indices out of bounds.");
}

void startTuple(std::vector<std::uint64_t>& indices, std::uint64_t offset, ArrayDimensionsView dims,
                bool check) {
  indices.clear();
  // A shape without dimensions is refused before numberOfElements would report 0, and an offset
  // equal to the element count is already past the end.
  if (check && (dims.count == 0 || offset >= numberOfElements(dims)))
    throw std::invalid_argument("Too few indices.");
  Internal::reserveElements(indices, dims.count);
}

// One step of splitting an offset: the index along a dimension of `stride`. A stride of 0
// addresses nothing; the index stays 0 and the rest is kept.
std::uint64_t takeIndex(std::uint64_t& rest, std::uint64_t stride) {
  if (stride == 0) return 0;
  const std::uint64_t index = rest / stride;
  rest %= stride;
  return index;
}

}  // namespace

std::uint64_t numberOfElements(ArrayDimensionsView dims) {
  // Any length of 0 makes the product 0, and {2, 3, 4} gives 24.
  if (dims.count == 0) return 0;
  std::uint64_t n = 1;
  for (std::uint64_t d : dims) n *= d;
  return n;
}

std::uint64_t ArrayIndexing::CalculateDimStrideRowMajor(std::uint64_t dim, ArrayDimensionsView dims) {
  if (dim >= dims.count) return 0;
  std::uint64_t stride = 1;
  // A row-major stride is the product of the later lengths. For {2, 3, 4}, dims 0, 1 and 2 give
  // 12, 4 and 1.
  for (std::uint64_t k = dim + 1; k < dims.count; ++k) stride *= dims[k];
  return stride;
}

std::uint64_t ArrayIndexing::CalculateDimStrideColumnMajor(std::uint64_t dim, ArrayDimensionsView dims) {
  if (dim >= dims.count) return 0;
  std::uint64_t stride = 1;
  // A column-major stride is the product of the earlier lengths. For {2, 3, 4}, dims 0, 1 and 2
  // give 1, 2 and 6.
  for (std::uint64_t k = 0; k < dim; ++k) stride *= dims[k];
  return stride;
}

// Horner's scheme gives the sum of index times stride in one pass; modulo 2^64 it is the
// same sum, wrapped the same way.
std::uint64_t ArrayIndexing::calculateOffsetRowMajor(const std::vector<std::uint64_t>& indices,
                                                     ArrayDimensionsView dims, bool check) {
  checkTuple(indices, dims, check);
  std::uint64_t offset = 0;
  // For {2, 3, 4} with indices {1, 2, 3}, offset becomes 1, then 1*3+2 = 5, then 5*4+3 = 23, which
  // equals 1*12 + 2*4 + 3.
  for (std::uint64_t k = 0; k < dims.count; ++k) offset = offset * dims[k] + indices[k];
  return offset;
}

std::uint64_t ArrayIndexing::calculateOffsetColumnMajor(const std::vector<std::uint64_t>& indices,
                                                        ArrayDimensionsView dims, bool check) {
  checkTuple(indices, dims, check);
  std::uint64_t offset = 0;
  // Walks from the last dimension down. For the same shape and tuple, offset becomes 3, then 3*3+2
  // = 11, then 11*2+1 = 23.
  for (std::uint64_t k = dims.count; k-- > 0;) offset = offset * dims[k] + indices[k];
  return offset;
}

// The strides are built in `indices` itself and replaced by the indices one by one, so no
// temporary vector is needed.
void ArrayIndexing::CalculateIndicesRowMajor(std::vector<std::uint64_t>& indices, std::uint64_t offset,
                                             ArrayDimensionsView dims, bool check) {
  startTuple(indices, offset, dims, check);
  indices.resize(dims.count);
  std::uint64_t stride = 1;
  for (std::uint64_t k = dims.count; k-- > 0;) {
    // For {2, 3, 4} this stores {12, 4, 1}.
    indices[k] = stride;
    stride *= dims[k];
  }
  std::uint64_t rest = offset;
  // Offset 23 splits as 23/12 = 1 remainder 11, 11/4 = 2 remainder 3, and 3/1 = 3, giving {1, 2,
  // 3}.
  for (std::uint64_t k = 0; k < dims.count; ++k) indices[k] = takeIndex(rest, indices[k]);
}

void ArrayIndexing::CalculateIndicesColumnMajor(std::vector<std::uint64_t>& indices, std::uint64_t offset,
                                                ArrayDimensionsView dims, bool check) {
  startTuple(indices, offset, dims, check);
  indices.resize(dims.count);
  std::uint64_t stride = 1;
  for (std::uint64_t k = 0; k < dims.count; ++k) {
    // For {2, 3, 4} this stores {1, 2, 6}.
    indices[k] = stride;
    stride *= dims[k];
  }
  std::uint64_t rest = offset;
  for (std::uint64_t k = dims.count; k-- > 0;)
    indices[k] = dims[k] > 1 ? takeIndex(rest, indices[k]) : 0;
}

// ---- Index kinds -------------------------------------------------------------------------

const IndexRange IndexRange::all{IndexValue(0, false), IndexValue(0, true), 1};

std::vector<std::uint64_t> IndexValue::indices(std::uint64_t length) const {
  // For length 5, value 0 counted from the end resolves to position 4.
  if (!isValid(length)) throw std::out_of_range("Index value out-of-range");
  return {resolve(length)};
}

// The bound ignores fromEnd, so both directions accept 0 to length minus 1.
bool IndexValue::isValid(std::uint64_t length) const { return value < length; }

std::unique_ptr<IndexItem> IndexValue::clone() const { return std::make_unique<IndexValue>(*this); }

std::vector<std::uint64_t> IndexRange::indices(std::uint64_t length) const {
  if (!start.isValid(length) || !stop.isValid(length))
    throw std::out_of_range("Index value out-of-range");
  // Both ends are checked before the step, so an out-of-range end wins over a step of 0.
  if (step == 0) throw std::invalid_argument("Index range step must not be 0");
  const std::uint64_t s = start.resolve(length);
  const std::uint64_t e = stop.resolve(length);
  std::vector<std::uint64_t> positions;
  // A start after the stop is valid but selects nothing.
  if (s > e) return positions;
  // Counting the positions first keeps s + k * step below e, so a huge step cannot wrap.
  const std::uint64_t count = (e - s) / step + 1;
  Internal::reserveElements(positions, count);
  // For s 1, e 8 and step 3, count is 7/3+1 = 3, which yields 1, 4 and 7.
  for (std::uint64_t k = 0; k < count; ++k) positions.push_back(s + k * step);
  return positions;
}

bool IndexRange::isValid(std::uint64_t length) const {
  const IndexItem& first = start;
  const IndexItem& last = stop;
  return first.isValid(length) && last.isValid(length) && step > 0;
}

std::unique_ptr<IndexItem> IndexRange::clone() const { return std::make_unique<IndexRange>(*this); }

IndexSet::IndexSet(const IndexSet& other) {
  items.reserve(other.items.size());
  // Cloning gives the copy its own items, so the two sets never share an IndexItem.
  for (const auto& item : other.items) items.push_back(item->clone());
}

IndexSet& IndexSet::operator=(const IndexSet& other) {
  // The copy is built first and then moved in, so a throwing clone leaves *this unchanged.
  if (this != &other) *this = IndexSet(other);
  return *this;
}

std::vector<IndexSet> ArraySliceFromIndices(const std::vector<std::uint64_t>& indices) {
  std::vector<IndexSet> sets;
  sets.reserve(indices.size());
  // Each index becomes an IndexValue counted from the start.
  for (std::uint64_t index : indices) sets.emplace_back(IndexValue(index));
  return sets;
}

}  // namespace Morvane::Lumo
