// Every menu page's UI pass against the length of the run history: app_frame into a fresh draw
// list at 1920 × 1080 (the real fonts, glyphs already cached, the pointer gliding over the page)
// with 0, 20,000 and 100,000 stored runs spread over the built-in drills, skills and days.
//
// BM_PageUiPass/<page>/<runs> reports the UI pass's p50_us and p99_us over 600 frames after 240
// frames that settle the springs and fill the caches, in the main thread's own CPU time (cpu_*:
// what the pass costs, whatever else the machine runs) and in wall time (wall_*). Target: p99 at
// most 1 ms on every page at every history length, as with none; no frame walks the history.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <ctime>
#include <vector>

#include "board/api_client.h"
#include "kit/widget_behaviour.h"
#include "main/fonts.h"
#include "menu/app.h"
#include "menu/intro_clock.h"
#include "store/run_queries.h"

using namespace kavix;

namespace {

constexpr float kW = 1920, kH = 1080;
constexpr int kWarmFrames = 240;
constexpr int kFrames = 600;

// A fresh data folder for the whole program, removed when it ends.
struct BenchFolder {
  std::filesystem::path root;
  BenchFolder() {
    char pattern[] = "/tmp/kavix-bench-pages-XXXXXX";
    root = mkdtemp(pattern);
    setenv("APPDATA", root.c_str(), 1);
    unsetenv("KAVIX_DEMO");
    set_api_demo_mode(true);  // the Leaderboard page's requests never leave the machine
  }
  ~BenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

// n runs over the loaded drills, newest today, a few minutes apart, every one rated and measured.
std::vector<RunRecord> history_over(const std::vector<DrillDef>& drills, std::size_t n) {
  std::vector<RunRecord> runs;
  runs.reserve(n);
  const std::uint64_t now = today_utc_day() * 86400 + 43200;
  for (std::size_t i = 0; i < n; ++i) {
    const DrillDef& d = drills[(i * 7) % drills.size()];
    RunRecord r;
    r.drill = d.name;
    r.skill = d.skill;
    r.score = static_cast<std::int64_t>(1000 + (i * 37) % 50000);
    r.when_unix = now - (n - i) * 400;
    r.accuracy = static_cast<float>(i % 1000) / 1000.0f;
    r.hits = static_cast<std::uint32_t>(i % 90);
    r.misses = static_cast<std::uint32_t>(i % 13);
    r.rating = static_cast<float>(i % 899) / 100.0f;
    for (std::size_t f = 0; f < kAimFeatureCount; ++f)
      r.features.*kAimFeatureMembers[f] = static_cast<float>((i * 7919 + f * 104729) % 1000) / 10.0f;
    runs.push_back(std::move(r));
  }
  return runs;
}

double thread_cpu_us() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

struct PassTime {
  double cpu_us = 0;
  double wall_us = 0;
};

PassTime ui_pass(App& app, FontStore& fonts, int frame) {
  FrameInput in;
  in.view_size[0] = kW;
  in.view_size[1] = kH;
  in.dt = 1.0f / 60.0f;
  in.time = static_cast<float>(frame) / 60.0f;
  const float k = static_cast<float>(frame % 240) / 239.0f;
  in.mouse[0] = 400.0f + 1200.0f * (k < 0.5f ? 2.0f * k : 2.0f - 2.0f * k);
  in.mouse[1] = 300.0f + 0.4f * in.mouse[0];
  const double cpu0 = thread_cpu_us();
  const auto start = std::chrono::steady_clock::now();
  font_store_begin_frame(fonts, 1.0f);
  DrawList dl;
  dl.measurer = &fonts;
  dl.mouse[0] = in.mouse[0];
  dl.mouse[1] = in.mouse[1];
  begin_widget_frame(app.anims);
  app_frame(app, dl, in);
  benchmark::DoNotOptimize(dl.cmds.data());
  const double wall = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  return {thread_cpu_us() - cpu0, wall};
}

void report(benchmark::State& state, const char* name, std::vector<double> us) {
  std::sort(us.begin(), us.end());
  state.counters[std::string(name) + "_p50_us"] = us[us.size() / 2];
  state.counters[std::string(name) + "_p99_us"] = us[static_cast<std::size_t>(0.99 * static_cast<double>(us.size() - 1))];
}

void BM_PageUiPass(benchmark::State& state) {
  static const BenchFolder folder;
  static FontStore fonts = load_fonts();
  App app = app_new();
  app.settings.demo = true;
  app.settings.sound = false;
  app.intro_t = kIntroLength;
  app.page = static_cast<Page>(state.range(0));
  app.settings.runs = history_over(app.drills, static_cast<std::size_t>(state.range(1)));
  std::vector<double> cpu, wall;
  for (auto _ : state) {
    for (int i = 0; i < kWarmFrames; ++i) ui_pass(app, fonts, i);
    for (int i = 0; i < kFrames; ++i) {
      const PassTime t = ui_pass(app, fonts, kWarmFrames + i);
      cpu.push_back(t.cpu_us);
      wall.push_back(t.wall_us);
    }
  }
  report(state, "cpu", cpu);
  report(state, "wall", wall);
}
BENCHMARK(BM_PageUiPass)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 5, 1), {0, 20000, 100000}})
    ->ArgNames({"page", "runs"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
