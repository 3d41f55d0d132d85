// Signature speed: building the player's signature from a history of 20,000 runs (target: at
// most 8 ms), and what the Signature page does whenever the number of stored runs changes: read it
// off the history's run index, which keeps every feature's values in order.
//
//   BM_AggregateSignature20k          the whole history walked and ordered
//   BM_SignatureFromIndex/<runs>      the signature read off the run index (the page's cost)
//   BM_IndexHistory/<runs>            the run index built over a history read (the worker that
//                                     reads the history does it, off the frames)
//   BM_IndexOneRun/<runs>             one run added to the index of that history (a run's end)
//
// Every run carries all eleven aim features, spread over each feature's whole scale in no order,
// so every list the aggregate orders is as long and as shuffled as a history can make it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "signature/signature.h"
#include "store/feature_range.h"
#include "store/run_index.h"
#include "store/settings.h"

using namespace kavix;

namespace {

constexpr std::size_t kRuns = 20000;

std::vector<RunRecord> make_history(std::size_t runs_wanted = kRuns) {
  static const char* const kSkills[] = {"Clicking",  "Tracking", "Switching", "Reaction",
                                        "Precision", "Movement", "Sniping"};
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<RunRecord> runs(runs_wanted);
  for (std::size_t n = 0; n < runs_wanted; ++n) {
    RunRecord& r = runs[n];
    r.drill = "Voduderu";
    r.skill = kSkills[n % 7];
    r.when_unix = 1700000000 + n;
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

void BM_SignatureFromIndex(benchmark::State& state) {
  Settings settings;
  settings.runs = make_history(static_cast<std::size_t>(state.range(0)));
  const RunIndex& index = run_index(settings);
  for (auto _ : state) {
    Signature s = aggregate_signature_from_index(index);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_SignatureFromIndex)->Arg(20000)->Arg(100000)->ArgName("runs")->Unit(benchmark::kMicrosecond);

void BM_IndexHistory(benchmark::State& state) {
  const std::vector<RunRecord> runs = make_history(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    RunIndex index;
    update_run_index(index, runs);
    benchmark::DoNotOptimize(index.size);
  }
}
BENCHMARK(BM_IndexHistory)->Arg(20000)->Arg(100000)->ArgName("runs")->Unit(benchmark::kMillisecond);

void BM_IndexOneRun(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<RunRecord> runs = make_history(n + 1000);
  const RunRecord extra = runs.back();
  runs.resize(n);
  runs.reserve(n + 1000);
  RunIndex index;
  update_run_index(index, runs);
  for (auto _ : state) {
    runs.push_back(extra);
    runs.back().when_unix += runs.size();
    update_run_index(index, runs);
    if (runs.size() == n + 1000) {
      state.PauseTiming();
      runs.resize(n);
      index = RunIndex{};
      update_run_index(index, runs);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_IndexOneRun)->Arg(20000)->Arg(100000)->ArgName("runs")->Unit(benchmark::kMicrosecond);

}  // namespace
