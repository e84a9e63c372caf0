#pragma once

// Sizes computed for an allocation never wrap: a shape or block that does not fit in 64 bits
// is refused with std::length_error before anything is allocated.

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "core/ArrayIndexing.h"

namespace Morvane::Lumo::Internal {

[[noreturn]] inline void throwArrayTooLarge() {
  throw std::length_error("array size exceeds the addressable range");
}

// Product of the extents: 0 without extents or with any extent 0 (then the others may be
// anything), otherwise the exact product or std::length_error.
inline std::uint64_t checkedElementCount(ArrayDimensionsView dims) {
  if (dims.count == 0) return 0;
  for (std::uint64_t i = 0; i < dims.count; ++i)
    if (dims.dims[i] == 0) return 0;
  std::uint64_t product = 1;
  for (std::uint64_t i = 0; i < dims.count; ++i)
    if (__builtin_mul_overflow(product, dims.dims[i], &product)) throwArrayTooLarge();
  return product;
}

// headerSize + count * elementSize, or std::length_error.
inline std::size_t checkedBlockSize(std::size_t headerSize, std::uint64_t count,
                                    std::size_t elementSize) {
  std::size_t bytes = 0;
  if (__builtin_mul_overflow(count, elementSize, &bytes) ||
      __builtin_add_overflow(bytes, headerSize, &bytes))
    throwArrayTooLarge();
  return bytes;
}

}  // namespace Morvane::Lumo::Internal
