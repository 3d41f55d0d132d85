// Turning a frame's draw commands into GPU instances and scissor batches: 10,000 mixed commands
// (rectangles, glyphs, images; some under square and rounded clips). Target: at most 0.1 ms. The
// "allocs" counter is the number of heap allocations per iteration once the output vectors are
// warm; it must stay 0.
#include <benchmark/benchmark.h>

#include "count_allocations.h"
#include "vantleui-render/renderer.h"

using kavix::bench::g_allocs;

namespace {

kavix::DrawList mixed_frame(int count) {
  using namespace kavix;
  DrawList dl;
  const float radii[4] = {6, 6, -12, 0};
  for (int i = 0; i < count; ++i) {
    if (i % 500 == 0) {
      if (!dl.clips.empty()) pop_clip(dl);
      push_clip(dl, {static_cast<float>(i % 300), 10, 800, 600}, (i / 500) % 2 ? 12.0f : 0.0f);
    }
    const float x = static_cast<float>(i % 1900), y = static_cast<float>((i * 7) % 1000);
    switch (i % 5) {
      case 0:
      case 1: push_rect(dl, {x, y, 40, 20}, radii, {1, 0.5f, 0.2f, 1}, (i % 3) - 1.0f, 0.0f); break;
      case 2:
      case 3: push_glyphs(dl, {GlyphQuad{{x, y, 9, 12}, {1, 1, 1, 1}, {0.1f, 0.1f, 0.11f, 0.12f}}}); break;
      default: push_image(dl, ImageQuad{{x, y, 64, 64}, {1, 1, 1, 1}, {0, 0, 0.25f, 0.25f}, 8}); break;
    }
  }
  return dl;
}

void BM_CommandsToInstances(benchmark::State& state) {
  const kavix::DrawList dl = mixed_frame(static_cast<int>(state.range(0)));
  std::vector<kavix::GpuInstance> instances;
  std::vector<kavix::ScissorBatch> batches;
  kavix::commands_to_instances(dl.cmds.data(), dl.cmds.size(), instances);  // warm
  kavix::build_scissor_batches(dl.cmds.data(), dl.cmds.size(), batches);
  const long before = g_allocs.load();
  for (auto _ : state) {
    kavix::commands_to_instances(dl.cmds.data(), dl.cmds.size(), instances);
    kavix::build_scissor_batches(dl.cmds.data(), dl.cmds.size(), batches);
    benchmark::DoNotOptimize(instances.data());
    benchmark::DoNotOptimize(batches.data());
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(g_allocs.load() - before), benchmark::Counter::kAvgIterations);
  state.counters["batches"] = static_cast<double>(batches.size());
}
BENCHMARK(BM_CommandsToInstances)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
