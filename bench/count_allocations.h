#pragma once
// Counts every heap allocation of the benchmark program that includes it: the global allocation
// functions are replaced by ones that count and then use malloc. Include it in one source file of
// a program only (each bench_<name> is one file).
#include <atomic>
#include <cstdlib>
#include <new>

namespace kavix::bench {
inline std::atomic<long> g_allocs{0};  // allocations so far, any thread
}  // namespace kavix::bench

// GCC takes the free() below for a mismatch with the operator new it pairs with; both are here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  kavix::bench::g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
