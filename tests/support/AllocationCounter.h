#pragma once

// Counts global operator new calls made by this test program (and by LumoCore, which
// allocates through the same global operator new), so tests can assert "allocates nothing",
// and the bytes they hold at once, so tests can bound what an operation needs at its peak.

#include <atomic>
#include <cstddef>

namespace Morvane::Test {

std::size_t allocationCount() noexcept;

// Bytes held through global operator new now (as the allocator gives them: a request may be
// rounded up), and the most held at once since the last resetPeakBytes() (or the start).
std::size_t liveBytes() noexcept;
std::size_t peakBytes() noexcept;
void resetPeakBytes() noexcept;

// Counts the allocations made during its lifetime.
class AllocationScope {
 public:
  AllocationScope() noexcept : start_(allocationCount()) {}
  std::size_t allocations() const noexcept { return allocationCount() - start_; }

 private:
  std::size_t start_;
};

// The most bytes held at once during its lifetime beyond those held at its start. One at a
// time: it restarts the program's peak.
class PeakBytesScope {
 public:
  PeakBytesScope() noexcept : start_(liveBytes()) { resetPeakBytes(); }
  std::size_t peak() const noexcept { return peakBytes() - start_; }

 private:
  std::size_t start_;
};

}  // namespace Morvane::Test
