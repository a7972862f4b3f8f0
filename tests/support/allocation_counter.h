// Counts heap allocations by replacing the global operator new (with malloc/free underneath).
// Include this header in exactly one source file of a program. AddressSanitizer owns
// operator new in sanitizer builds; there ORV_COUNT_ALLOCATIONS is 0 and nothing is counted.
// Set countingAllocations around the work to measure; allocationCount grows while it is set.
#pragma once

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ORV_COUNT_ALLOCATIONS 0
#else
#define ORV_COUNT_ALLOCATIONS 1
#endif

namespace orv::test {

inline bool countingAllocations = false;
inline long allocationCount = 0;

}  // namespace orv::test

#if ORV_COUNT_ALLOCATIONS
// The replacement pair is malloc/free on purpose; GCC's check cannot see that at -O2.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (orv::test::countingAllocations) ++orv::test::allocationCount;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif
