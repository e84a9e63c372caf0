/*
 * Replaces every global operator new and delete form with versions over malloc or aligned_alloc
 * and free, counting each successful allocation and tracking live and peak bytes in relaxed
 * atomics that the Morvane::Test accessors read. Sizes come from malloc_usable_size both when
 * counting and when releasing, so a block adds and removes the same amount even when the allocator
 * rounded the request up.
 */
#include "tests/support/AllocationCounter.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> g_allocations{0};
std::atomic<std::size_t> g_liveBytes{0};
std::atomic<std::size_t> g_peakBytes{0};

// A block from malloc, counted with its usable size, which free is sure to see again.
void* counted(void* p) {
  // A failed allocation surfaces as bad_alloc, as operator new requires, before anything is
  // counted.
  if (p == nullptr) throw std::bad_alloc();
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  const std::size_t bytes = malloc_usable_size(p);
  const std::size_t live = g_liveBytes.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  std::size_t peak = g_peakBytes.load(std::memory_order_relaxed);
  // Raises the peak to this live total unless another thread already stored a higher one; a failed
  // exchange reloads peak and the loop checks again.
  while (live > peak && !g_peakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
  }
  return p;
}

void release(void* p) noexcept {
  if (p == nullptr) return;
  g_liveBytes.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
  std::free(p);
}
}  // namespace

namespace Morvane::Test {
std::size_t allocationCount() noexcept { return g_allocations.load(std::memory_order_relaxed); }
std::size_t liveBytes() noexcept { return g_liveBytes.load(std::memory_order_relaxed); }
std::size_t peakBytes() noexcept { return g_peakBytes.load(std::memory_order_relaxed); }
void resetPeakBytes() noexcept { g_peakBytes.store(liveBytes(), std::memory_order_relaxed); }
}  // namespace Morvane::Test

// Replacing the global operator new in the executable also replaces it for the shared
// libraries it loads, so LumoCore's allocations are counted too.
void* operator new(std::size_t size) { return counted(std::malloc(size == 0 ? 1 : size)); }
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, std::align_val_t align) {
  std::size_t a = static_cast<std::size_t>(align);
  // Rounds up to a multiple of the alignment, as aligned_alloc requires: size 10 with alignment 16
  // gives 16, and size 0 gives 0, so one alignment unit is asked for instead.
  std::size_t rounded = (size + a - 1) / a * a;
  return counted(std::aligned_alloc(a, rounded == 0 ? a : rounded));
}
void* operator new[](std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
// Each delete form ignores its size and alignment arguments because release reads the size back
// from the block itself.
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
