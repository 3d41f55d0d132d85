// One start-up intro frame's own CPU work: draw_intro into a fresh draw list (with the real fonts,
// glyphs already cached) and the renderer's conversion of that list into GPU instances and
// scissor batches, at 1920 × 1080.
//
// BM_IntroFrames steps through the whole intro at 60 frames a second, one frame per iteration,
// and reports the 50th and 99th percentile of a frame in microseconds (p50_us, p99_us) and the
// most draw commands of any frame (max_cmds). Target: p99 at most 1 ms.
// BM_IntroFrameAt times single instants (milliseconds × 1000 as the argument).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "main/fonts.h"
#include "menu/intro.h"
#include "scenes/test_scenes.h"
#include "vantleui-render/renderer.h"

using namespace kavix;

namespace {

constexpr float kW = 1920, kH = 1080;

// The frame's work as the frame tick does it: a fresh list, the intro, the conversion.
std::size_t intro_frame(FontStore& fonts, float t, const IntroSummary& summary, std::vector<GpuInstance>& instances,
                        std::vector<ScissorBatch>& batches) {
  DrawList dl;
  dl.measurer = &fonts;
  draw_intro(dl, t, kW, kH, summary);
  commands_to_instances(dl.cmds.data(), dl.cmds.size(), instances);
  build_scissor_batches(dl.cmds.data(), dl.cmds.size(), batches);
  benchmark::DoNotOptimize(instances.data());
  benchmark::DoNotOptimize(batches.data());
  return dl.cmds.size();
}

constexpr int kFrames = 219;  // 3.64 s at 60 frames a second

float frame_time(int i) { return static_cast<float>(i) / 60.0f; }

void BM_IntroFrames(benchmark::State& state) {
  FontStore fonts = load_fonts();
  font_store_begin_frame(fonts, 1.0f);
  const IntroSummary summary = sample_intro_summary();
  std::vector<GpuInstance> instances;
  std::vector<ScissorBatch> batches;
  for (int i = 0; i < kFrames; ++i) intro_frame(fonts, frame_time(i), summary, instances, batches);  // rasterise once
  std::vector<double> micros;
  std::size_t max_cmds = 0;
  int frame = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::size_t cmds = intro_frame(fonts, frame_time(frame), summary, instances, batches);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    max_cmds = std::max(max_cmds, cmds);
    frame = (frame + 1) % kFrames;
  }
  std::sort(micros.begin(), micros.end());
  const auto at = [&](double q) { return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))]; };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_cmds"] = static_cast<double>(max_cmds);
}
BENCHMARK(BM_IntroFrames)->Unit(benchmark::kMicrosecond)->Iterations(kFrames * 20);

void BM_IntroFrameAt(benchmark::State& state) {
  FontStore fonts = load_fonts();
  font_store_begin_frame(fonts, 1.0f);
  const IntroSummary summary = sample_intro_summary();
  const float t = static_cast<float>(state.range(0)) / 1000.0f;
  std::vector<GpuInstance> instances;
  std::vector<ScissorBatch> batches;
  std::size_t cmds = intro_frame(fonts, t, summary, instances, batches);
  for (auto _ : state) cmds = intro_frame(fonts, t, summary, instances, batches);
  state.counters["cmds"] = static_cast<double>(cmds);
}
BENCHMARK(BM_IntroFrameAt)->Arg(300)->Arg(1200)->Arg(1700)->Arg(2450)->Arg(2900)->Arg(3300)->Unit(benchmark::kMicrosecond);

}  // namespace
