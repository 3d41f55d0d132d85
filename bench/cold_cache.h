#pragma once
// Benchmarks of work a frame meets after the rest of the frame has run: the CPU caches then hold
// the UI pass's data, not the run's or the mixer's. evict_caches walks a buffer larger than the
// last-level cache so the next measured call starts cold; time that call alone (manual timing).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <vector>

namespace kavix_bench {

inline void evict_caches() {
  static std::vector<unsigned char> big(std::size_t{64} << 20, 1);
  unsigned sum = 0;
  for (std::size_t i = 0; i < big.size(); i += 64) {
    big[i] = static_cast<unsigned char>(big[i] + 1);
    sum += big[i];
  }
  benchmark::DoNotOptimize(sum);
}

// Runs work once with cold caches and returns its time in seconds.
template <class Work>
double time_cold(Work&& work) {
  evict_caches();
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace kavix_bench
