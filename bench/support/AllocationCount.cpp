#include "bench/support/AllocationCount.h"

#include <cstdlib>
#include <new>

// The replaced operator new pairs with free() in the replaced deletes; GCC cannot see that they match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
thread_local bool tCounting = false;
thread_local int64_t tAllocations = 0;
}  // namespace

void* operator new(std::size_t n) {
  if (tCounting) ++tAllocations;
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace bench {

AllocationCount::AllocationCount() noexcept : start_(tAllocations), was_(tCounting) { tCounting = true; }
AllocationCount::~AllocationCount() { tCounting = was_; }
int64_t AllocationCount::Made() const noexcept { return tAllocations - start_; }

}  // namespace bench
