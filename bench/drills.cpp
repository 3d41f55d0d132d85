// The drills file's costs: parsing the built-in library (read at start-up and on every reload;
// target at most 2 ms), describing a drill, and telling whether a loaded drill is built-in.
#include <benchmark/benchmark.h>

#include "drill/builtin_drills.h"
#include "drill/drill_descriptions.h"
#include "drill/drills_file.h"

namespace {

void BM_parse_builtin_library(benchmark::State& state) {
  for (auto _ : state) {
    kavix::DrillLoad load = kavix::parse_drills(kavix::builtin_drills_text());
    benchmark::DoNotOptimize(load);
  }
}
BENCHMARK(BM_parse_builtin_library)->Unit(benchmark::kMicrosecond);

void BM_is_builtin_drill(benchmark::State& state) {
  const kavix::DrillLoad load = kavix::parse_drills(kavix::builtin_drills_text());
  const kavix::DrillDef& last = load.drills.back();  // the longest search
  benchmark::DoNotOptimize(kavix::is_builtin_drill(last));  // builds the fingerprints first
  for (auto _ : state) benchmark::DoNotOptimize(kavix::is_builtin_drill(last));
}
BENCHMARK(BM_is_builtin_drill)->Unit(benchmark::kMicrosecond);

void BM_describe_drill(benchmark::State& state) {
  const kavix::DrillLoad load = kavix::parse_drills(kavix::builtin_drills_text());
  for (auto _ : state) {
    for (const kavix::DrillDef& d : load.drills) benchmark::DoNotOptimize(kavix::describe_drill(d));
  }
}
BENCHMARK(BM_describe_drill)->Unit(benchmark::kMicrosecond);

}  // namespace
