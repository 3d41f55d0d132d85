// Signature speed: building the player's signature from a history of 20,000 runs (target: at
// most 8 ms), which the Signature page does whenever the number of stored runs changes.
//
// Every run carries all eleven aim features, spread over each feature's whole scale in no order,
// so every list the aggregate orders is as long and as shuffled as a history can make it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "signature/feature_range.h"
#include "signature/signature.h"

using namespace kavix;

namespace {

constexpr std::size_t kRuns = 20000;

std::vector<RunRecord> make_history() {
  static const char* const kSkills[] = {"Clicking",  "Tracking", "Switching", "Reaction",
                                        "Precision", "Movement", "Sniping"};
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<RunRecord> runs(kRuns);
  for (std::size_t n = 0; n < kRuns; ++n) {
    RunRecord& r = runs[n];
    r.drill = "Voduderu";
    r.skill = kSkills[n % 7];
    for (std::size_t i = 0; i < kAimFeatureCount; ++i) {
      const FeatureRange& range = kFeatureRanges[i];
      const float scaled = range.low + unit(rng) * (range.high - range.low);
      r.features.*kAimFeatureMembers[i] = range.log != 0 ? std::exp(scaled) : scaled;
    }
  }
  return runs;
}

void BM_AggregateSignature20k(benchmark::State& state) {
  const std::vector<RunRecord> runs = make_history();
  for (auto _ : state) {
    Signature s = aggregate_signature(runs);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_AggregateSignature20k)->Unit(benchmark::kMillisecond);

}  // namespace
