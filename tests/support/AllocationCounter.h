#pragma once

// Counts global operator new calls made by this test program (and by LumoCore, which
// allocates through the same global operator new), so tests can assert "allocates nothing".

#include <atomic>
#include <cstddef>

namespace Morvane::Test {

std::size_t allocationCount() noexcept;

// Counts the allocations made during its lifetime.
class AllocationScope {
 public:
  AllocationScope() noexcept : start_(allocationCount()) {}
  std::size_t allocations() const noexcept { return allocationCount() - start_; }

 private:
  std::size_t start_;
};

}  // namespace Morvane::Test
