#include "core/detail/LargeBlocks.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

namespace Morvane::Lumo::Internal {

void adviseLargeBlock(void* block, std::size_t bytes) noexcept {
#if defined(MADV_HUGEPAGE)
  if (block == nullptr || bytes < kLargeBlockBytes) return;
  static const std::uintptr_t pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t first = (start + pageSize - 1) / pageSize * pageSize;
  const std::uintptr_t last = (start + bytes) / pageSize * pageSize;
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);  // advice only
#else
  (void)block;
  (void)bytes;
#endif
}

void* allocateBlock(std::size_t bytes) {
  void* block = ::operator new(bytes);
  adviseLargeBlock(block, bytes);
  return block;
}

void releaseBlock(void* block) noexcept { ::operator delete(block); }

}  // namespace Morvane::Lumo::Internal
