// Counting the heap allocations a piece of code makes: how the benches show that a hot path (a layout, a
// re-window) allocates nothing. A program that uses it links bench-allocations, which replaces the global
// operator new with one that counts while counting is on for the calling thread.
#pragma once

#include <cstdint>

namespace bench {

/// Counts the allocations this thread makes from its construction to its destruction (or `Made()`).
class AllocationCount {
 public:
  AllocationCount() noexcept;
  ~AllocationCount();
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;

  /// Allocations made on this thread since construction.
  [[nodiscard]] int64_t Made() const noexcept;

 private:
  int64_t start_;
  bool was_;
};

}  // namespace bench
