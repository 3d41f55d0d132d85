// The Drills page's own frame CPU work: draw_drills_page into a fresh draw list (real fonts,
// glyphs already cached) over the 64 built-in drills with a seeded history, the panel's bot-played
// preview running, then the renderer's conversion of the list into GPU instances and scissor
// batches.
//
// Each benchmark runs 60 frames a second of page time, one frame per iteration, and reports the
// 50th and 99th percentile of a frame's thread CPU time in microseconds (p50_us, p99_us) and the
// most draw commands of any frame (max_cmds). Target: p99 at most 1 ms.
//   BM_DrillsPageAllCards  a view 8,000 px tall, so all 64 cards and their previews are drawn
//   BM_DrillsPageScrolling 1920 x 1080 with the list scrolling down and up, the selection moving
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "kit/widget_behaviour.h"
#include "main/fonts.h"
#include "menu/app.h"
#include "menu/pages/drills_page.h"
#include "temp_folder.h"
#include "vantleui-render/renderer.h"

using namespace kavix;

namespace {

constexpr float kW = 1920;

// The calling thread's CPU time in microseconds: the frame's own work, whatever else the machine runs.
double thread_cpu_us() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

std::size_t page_frame(App& app, FontStore& fonts, float t, float view_h, std::vector<GpuInstance>& instances,
                       std::vector<ScissorBatch>& batches) {
  DrawList dl;
  dl.measurer = &fonts;
  dl.mouse[0] = 700;
  dl.mouse[1] = 500;
  FrameInput in;
  in.dt = 1.0f / 60;
  in.time = t;
  in.view_size[0] = kW;
  in.view_size[1] = view_h;
  begin_widget_frame(app.anims);
  app.page_clock += in.dt;
  draw_drills_page(app, dl, in, 304, 40, 1560);
  commands_to_instances(dl.cmds.data(), dl.cmds.size(), instances);
  build_scissor_batches(dl.cmds.data(), dl.cmds.size(), batches);
  benchmark::DoNotOptimize(instances.data());
  benchmark::DoNotOptimize(batches.data());
  return dl.cmds.size();
}

// An app built as the demo scene builds it, in the current data folder.
App bench_app() {
  setenv("KAVIX_DEMO", "drills", 1);
  setenv("KAVIX_SEED", "6", 1);
  App app = app_new();
  app.intro_t = 10;
  return app;
}

void run_frames(benchmark::State& state, float view_h, bool scrolling) {
  const bench::TempFolder folder;
  folder.as_appdata();
  FontStore fonts = load_fonts();
  font_store_begin_frame(fonts, 1.0f);
  App app = bench_app();
  std::vector<GpuInstance> instances;
  std::vector<ScissorBatch> batches;
  float t = 0;
  for (int i = 0; i < 240; ++i, t += 1.0f / 60) page_frame(app, fonts, t, view_h, instances, batches);
  std::vector<double> micros;
  std::size_t max_cmds = 0;
  int frame = 0;
  for (auto _ : state) {
    if (scrolling) {
      // Down the list and back every 8 s; a new drill selected every second.
      const float phase = std::fmod(t, 8.0f) / 4.0f;
      app.drills_scroll = 6000.0f * (phase < 1 ? phase : 2 - phase);
      if (frame % 60 == 0) app.selected_drill = static_cast<std::size_t>(frame / 60) % app.drills.size();
    }
    const double start = thread_cpu_us();
    const std::size_t cmds = page_frame(app, fonts, t, view_h, instances, batches);
    micros.push_back(thread_cpu_us() - start);
    max_cmds = std::max(max_cmds, cmds);
    t += 1.0f / 60;
    ++frame;
  }
  std::sort(micros.begin(), micros.end());
  const auto at = [&](double q) { return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))]; };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_cmds"] = static_cast<double>(max_cmds);
}

void BM_DrillsPageAllCards(benchmark::State& state) { run_frames(state, 8000, false); }
void BM_DrillsPageScrolling(benchmark::State& state) { run_frames(state, 1080, true); }

}  // namespace

BENCHMARK(BM_DrillsPageAllCards)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_DrillsPageScrolling)->Unit(benchmark::kMicrosecond)->Iterations(2000);
