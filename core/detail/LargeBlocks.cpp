#include "core/detail/LargeBlocks.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

namespace Morvane::Lumo::Internal {

namespace {

// The extent one huge page maps, and the alignment of blocks that are always fresh.
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// glibc's largest dynamic mmap threshold. Once a block up to this size was given back, the
// memory manager serves blocks of its size from the heap, where they are reused without faults;
// larger blocks are fresh mappings on every allocation.
constexpr std::size_t kAlwaysFreshBytes = std::size_t{32} << 20;

// In front of every block: how it was obtained, so that releaseBlock can give it back the same
// way. Its size keeps the block aligned as ::operator new's blocks are.
struct alignas(__STDCPP_DEFAULT_NEW_ALIGNMENT__) BlockHeader {
  std::size_t hugeSpan;  // the bytes of a huge-page-aligned allocation; 0 for an ordinary one
};

}  // namespace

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

// A block that is always fresh spans whole huge pages from a huge page boundary on: only the
// parts of a block that fill a 2 MiB extent of their own can be mapped in huge pages, and a
// mapping placed at a page boundary by chance (as the memory manager places them) leaves its
// first and last extents to 4 KiB pages, hundreds of separate faults each, depending on where
// earlier blocks lay. The span's spare tail is written only by the huge page over the block's
// end. Smaller blocks keep the memory manager's placement, which may reuse them.
void* allocateBlock(std::size_t bytes) {
  if (bytes <= kAlwaysFreshBytes) {
    auto* header = static_cast<BlockHeader*>(::operator new(sizeof(BlockHeader) + bytes));
    adviseLargeBlock(header, sizeof(BlockHeader) + bytes);
    header->hugeSpan = 0;
    return header + 1;
  }
  if (bytes > SIZE_MAX - sizeof(BlockHeader) - kHugePageBytes) throw std::bad_alloc();
  const std::size_t span = (sizeof(BlockHeader) + bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
  auto* header = static_cast<BlockHeader*>(::operator new(span, std::align_val_t{kHugePageBytes}));
  adviseLargeBlock(header, span);
  header->hugeSpan = span;
  return header + 1;
}

void releaseBlock(void* block) noexcept {
  if (block == nullptr) return;
  auto* header = static_cast<BlockHeader*>(block) - 1;
  if (header->hugeSpan == 0) {
    ::operator delete(header);
  } else {
    ::operator delete(header, std::align_val_t{kHugePageBytes});
  }
}

}  // namespace Morvane::Lumo::Internal
