#pragma once

// Large blocks. A block of tens of megabytes usually comes fresh from the kernel, and the first
// touch of each of its 4 KiB pages faults, which on a virtual machine costs more than converting
// or copying the data itself. Blocks from kLargeBlockBytes on are asked to be backed by
// transparent huge pages, where one fault maps 2 MiB. Where the kernel has huge pages switched
// off or refuses the advice, nothing changes. No process-wide allocator setting is touched:
// that is the application's to make.

#include <cstddef>

#include "core/LumoExport.h"

namespace Morvane::Lumo::Internal {

inline constexpr std::size_t kLargeBlockBytes = std::size_t{4} << 20;

// Advises the whole pages inside [block, block + bytes) for huge pages when bytes is at least
// kLargeBlockBytes; smaller blocks are left alone.
LUMO_API void adviseLargeBlock(void* block, std::size_t bytes) noexcept;

// A block of `bytes` from ::operator new, aligned as its blocks are and advised as above, and
// its release (null is ignored). A block too large for the memory manager to keep for reuse
// (above 32 MiB) lies in whole huge pages from a huge page boundary on, so that it faults once
// per 2 MiB wherever the memory manager would have placed it.
LUMO_API void* allocateBlock(std::size_t bytes);
LUMO_API void releaseBlock(void* block) noexcept;

// Makes room in a std::vector or std::string for at least `count` elements; a new large buffer
// is advised before anything is written into it, so that filling it faults in huge pages.
// Growth stays geometric, as the container's own.
template <class Container>
void reserveAdvised(Container& values, std::size_t count) {
  if (count <= values.capacity()) return;
  const std::size_t grown = values.capacity() * 2;
  values.reserve(count > grown ? count : grown);
  adviseLargeBlock(values.data(), values.capacity() * sizeof(typename Container::value_type));
}

}  // namespace Morvane::Lumo::Internal
