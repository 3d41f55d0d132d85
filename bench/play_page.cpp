// The Play page's own frame CPU work at 1920 x 1080: draw_play_page into a fresh draw list (real
// fonts, glyphs already cached), with the hero's bot-played preview running, a seeded history and
// the now-playing card showing a made-up track, then the renderer's conversion of the list into
// GPU instances and scissor batches.
//
// BM_PlayPageFrames runs 60 frames a second of page time, one frame per iteration, and reports the
// 50th and 99th percentile of a frame's thread CPU time in microseconds (p50_us, p99_us) and the most draw commands
// of any frame (max_cmds). Target: p99 at most 1 ms. BM_PlayPageFresh is the same for a player
// without runs or track.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "kit/widget_behaviour.h"
#include "main/fonts.h"
#include "menu/app.h"
#include "menu/pages/play_page.h"
#include "nowplaying/now_playing_worker.h"
#include "temp_folder.h"
#include "vantleui-render/renderer.h"

using namespace kavix;

namespace {

constexpr float kW = 1920, kH = 1080;

// The calling thread's CPU time in microseconds: the frame's own work, whatever else the machine runs.
double thread_cpu_us() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

std::size_t page_frame(App& app, FontStore& fonts, float t, std::vector<GpuInstance>& instances,
                       std::vector<ScissorBatch>& batches) {
  DrawList dl;
  dl.measurer = &fonts;
  dl.mouse[0] = 700;
  dl.mouse[1] = 300;
  FrameInput in;
  in.dt = 1.0f / 60;
  in.time = t;
  in.view_size[0] = kW;
  in.view_size[1] = kH;
  begin_widget_frame(app.anims);
  app.page_clock += in.dt;
  draw_play_page(app, dl, in, 260, 40, 1588);
  commands_to_instances(dl.cmds.data(), dl.cmds.size(), instances);
  build_scissor_batches(dl.cmds.data(), dl.cmds.size(), batches);
  benchmark::DoNotOptimize(instances.data());
  benchmark::DoNotOptimize(batches.data());
  return dl.cmds.size();
}

// An app built as the demo scene builds it, in the current data folder.
App bench_app(bool seeded) {
  setenv("KAVIX_DEMO", "play", 1);
  if (seeded) {
    setenv("KAVIX_SEED", "8", 1);
    setenv("KAVIX_TRACK", "playing", 1);
  } else {
    unsetenv("KAVIX_SEED");
    unsetenv("KAVIX_TRACK");
  }
  App app = app_new();
  app.intro_t = 10;
  return app;
}

void run_frames(benchmark::State& state, bool seeded) {
  const bench::TempFolder folder;
  folder.as_appdata();
  FontStore fonts = load_fonts();
  font_store_begin_frame(fonts, 1.0f);
  App app = bench_app(seeded);
  std::vector<GpuInstance> instances;
  std::vector<ScissorBatch> batches;
  float t = 0;
  for (int i = 0; i < 240; ++i, t += 1.0f / 60) page_frame(app, fonts, t, instances, batches);  // glyphs cached
  std::vector<double> micros;
  std::size_t max_cmds = 0;
  for (auto _ : state) {
    const double start = thread_cpu_us();
    const std::size_t cmds = page_frame(app, fonts, t, instances, batches);
    micros.push_back(thread_cpu_us() - start);
    max_cmds = std::max(max_cmds, cmds);
    t += 1.0f / 60;
  }
  std::sort(micros.begin(), micros.end());
  const auto at = [&](double q) { return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))]; };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_cmds"] = static_cast<double>(max_cmds);
  store_now_playing_switch(false);
}

void BM_PlayPageFrames(benchmark::State& state) { run_frames(state, true); }
void BM_PlayPageFresh(benchmark::State& state) { run_frames(state, false); }

}  // namespace

BENCHMARK(BM_PlayPageFrames)->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(BM_PlayPageFresh)->Unit(benchmark::kMicrosecond)->Iterations(3000);
