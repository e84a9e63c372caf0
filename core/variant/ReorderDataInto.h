#pragma once

// Copies elements between row-major and column-major order.

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/ElementTypes.h"
#include "core/variant/IVariantData.h"
#include "core/variant/detail/CheckedSize.h"
#include "core/variant/detail/ElementStorage.h"

namespace Morvane::Lumo::Internal {

// Copies the elements `source`'s shape addresses into `target`, which has the same shape, the
// other ordering and assignable slots. A source ordering other than row- or column-major
// copies nothing. The multi-index walks in row-major order: the row-major side is the running
// counter, the column-major side the offset computed from the index.
template <class T>
void reorderDataInto(const IVariantData& source, IVariantData& target) {
  const ArrayDimensionsView dims = source.dimensions();
  const DataOrdering ordering = source.dataOrdering();
  if (ordering != DataOrdering::RowMajor && ordering != DataOrdering::ColumnMajor) return;
  const std::uint64_t n = checkedElementCount(dims);
  if (n == 0) return;

  std::vector<std::uint64_t> stride(dims.count);  // column-major strides
  std::uint64_t step = 1;
  for (std::uint64_t k = 0; k < dims.count; ++k) {
    stride[k] = step;
    step *= dims.dims[k];
  }
  std::vector<std::uint64_t> index(dims.count, 0);

  const T* from = static_cast<const T*>(source.constStoredData());
  T* to = static_cast<T*>(target.mutableStoredData());
  const bool rowMajorSource = ordering == DataOrdering::RowMajor;
  std::uint64_t offset = 0;  // column-major offset of `index`
  for (std::uint64_t i = 0; i < n; ++i) {
    const std::uint64_t src = rowMajorSource ? i : offset;
    const std::uint64_t dst = rowMajorSource ? offset : i;
    if constexpr (isPlainElement<T>)
      std::memcpy(static_cast<void*>(to + dst), from + src, sizeof(T));  // bool bytes as stored
    else
      to[dst] = from[src];
    for (std::uint64_t k = dims.count; k-- > 0;) {
      offset += stride[k];
      if (++index[k] < dims.dims[k]) break;
      offset -= stride[k] * index[k];
      index[k] = 0;
    }
  }
}

}  // namespace Morvane::Lumo::Internal
