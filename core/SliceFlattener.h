#pragma once

// Turns a slice request on an N-dimensional array into the storage offsets of the selected
// elements (in slice order) and the slice's shape. Only the shape and the element order of the
// array are needed; the caller copies the elements at the offsets.

#include <cstdint>
#include <vector>

#include "core/ArrayIndexing.h"
#include "core/LumoExport.h"

namespace Morvane::Lumo {

// The order in which a slice is counted.
enum class UseDataOrdering : std::uint32_t {
  RowMajor = 0,
  ColumnMajor = 1,
  FromData = 2,  // the array's own DataOrdering
};

namespace Internal {

class SliceFlattener {
 public:
  // One set per dimension. std::invalid_argument: "slice dimensions don't match ZVariant
  // dimensions" (set count), "slice dimensions are out of bounds" (an item not valid for its
  // dimension), "invalid UseDataOrdering" (not checked for a one-dimensional array).
  LUMO_API SliceFlattener(const std::vector<IndexSet>& sets, ArrayDimensionsView dims,
                          DataOrdering ordering, UseDataOrdering use);

  // One set over all elements, counted in slice order. The items' own errors leave the
  // constructor ("Index value out-of-range"); "invalid UseDataOrdering" as above.
  LUMO_API SliceFlattener(const IndexSet& set, ArrayDimensionsView dims, DataOrdering ordering,
                          UseDataOrdering use);

  [[nodiscard]] const std::vector<std::uint64_t>& offsets() const { return offsets_; }
  [[nodiscard]] const std::vector<std::uint64_t>& sliceDimensions() const { return sliceDimensions_; }

 private:
  std::vector<std::uint64_t> offsets_;
  std::vector<std::uint64_t> sliceDimensions_;
};

}  // namespace Internal
}  // namespace Morvane::Lumo
