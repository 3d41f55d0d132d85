// The drill page's own frame: the scene and the HUD into the draw list, then the list into GPU
// instances, for the busiest room of the built-in library (the drill whose scene draws the most
// commands, in the Bright look, its cover walls up) played by the bot with 10 targets. Target: at
// most 1 ms of the thread's CPU time at p99 (p99_cpu_ms; p99_wall_ms also counts the time the
// thread waited for a core). The frame is also split into its parts, reported as shares of the
// whole:
//
//   projection   render_drill_scene: room surfaces, lines, targets, cover walls, score marks
//   text         the crosshair layers and the HUD card (its texts laid out by the font store)
//   instances    commands_to_instances over the frame's list
//
// The run is stepped between frames outside the timing; the page's results branch is not part of
// a run's frame.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "base/angles.h"
#include "drill/bot_aim.h"
#include "drill/builtin_drills.h"
#include "drill/drills_file.h"
#include "drill/run_update.h"
#include "drill/view/drill_scene.h"
#include "drill/view/run_hud.h"
#include "main/fonts.h"
#include "results/drill_page.h"
#include "sound/sound_controls.h"
#include "vantleui-render/renderer.h"

namespace {

using namespace kavix;
using BenchClock = std::chrono::steady_clock;

constexpr MoveKeys kNoKeys = {0, 0, 0, 0};
constexpr float kW = 1920, kH = 1080;

Settings bench_settings() {
  set_sound_on(false);
  Settings s = default_settings();
  s.sound = false;
  s.demo = true;
  s.look.room = RoomLight::Bright;
  return s;
}

// The built-in drill whose scene, seen from the start, draws the most commands; with cover on and
// 10 targets up.
DrillDef busiest_drill(const Settings& s) {
  const std::vector<DrillDef> drills = parse_drills(builtin_drills_text()).drills;
  DrillDef best = drills.front();
  std::size_t most = 0;
  for (const DrillDef& def : drills) {
    DrillDef d = def;
    d.cover = true;
    Drill run = drill_new(d, 1);
    DrawList dl;
    render_drill_scene(run, dl, ViewScreen{960.0f / std::tan(103.0f * kPi / 360.0f), kW / 2, kH / 2, 0, 0, kW, kH}, s);
    if (dl.cmds.size() > most) {
      most = dl.cmds.size();
      best = d;
    }
  }
  best.targets = 10;
  best.wave = false;
  return best;
}

double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(std::ceil(q * static_cast<double>(v.size())) - 1));
  return v[i];
}

// This thread's CPU time, ms: what the frame itself costs, whatever else the machine runs.
double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

double ms_between(BenchClock::time_point a, BenchClock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

void BM_DrillPageFrame(benchmark::State& state) {
  FontStore fonts = load_fonts();
  font_store_begin_frame(fonts, 1.0f);
  Settings s = bench_settings();
  const DrillDef def = busiest_drill(s);
  Drill d = drill_new(def, 99);
  d.personal_best = 20000;  // the pace line shows too
  while (d.phase == RunPhase::Countdown) drill_update(d, 1.0f / 60.0f, {}, kNoKeys, s);
  BotAimState bot;
  AnimStore anims;
  DrawList dl;
  dl.measurer = &fonts;
  std::vector<GpuInstance> instances;
  const FrameInput in;
  std::vector<double> totals, cpu_totals;
  double projection = 0, text = 0, convert = 0, whole = 0;
  std::size_t commands = 0, frames = 0;

  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 2; ++i) drill_update(d, 1.0f / 288.0f, bot_aim(bot, d, 1.0f / 288.0f), kNoKeys, s);
    if (d.phase != RunPhase::Running) {
      d = drill_new(def, 99 + frames);
      d.personal_best = 20000;
      while (d.phase == RunPhase::Countdown) drill_update(d, 1.0f / 60.0f, {}, kNoKeys, s);
    }
    dl.cmds.clear();
    state.ResumeTiming();

    // The whole page as the frame runs it, then its parts again on their own for the split.
    const double c0 = thread_cpu_ms();
    const auto t0 = BenchClock::now();
    drill_page(d, dl, anims, in, kW, kH, s, 1.0f / 144.0f);
    commands_to_instances(dl.cmds.data(), dl.cmds.size(), instances);
    const auto t1 = BenchClock::now();
    const double c1 = thread_cpu_ms();
    benchmark::DoNotOptimize(instances.data());

    state.PauseTiming();
    const float focal = (kW / 2) / std::tan(screen_fov(s, kW / kH) * kPi / 360.0f);
    DrawList part;
    part.measurer = &fonts;
    const auto p0 = BenchClock::now();
    render_drill_scene(d, part, ViewScreen{focal, kW / 2, kH / 2, 0, 0, kW, kH}, s);
    const auto p1 = BenchClock::now();
    draw_crosshair_layers(d, part, anims, kW, kH, s, 1.0f / 144.0f);
    draw_run_hud(d, part, anims, kW, kH, s, 1.0f / 144.0f);
    const auto p2 = BenchClock::now();
    commands_to_instances(part.cmds.data(), part.cmds.size(), instances);
    const auto p3 = BenchClock::now();
    projection += ms_between(p0, p1);
    text += ms_between(p1, p2);
    convert += ms_between(p2, p3);
    whole += ms_between(p0, p3);
    totals.push_back(ms_between(t0, t1));
    cpu_totals.push_back(c1 - c0);
    commands += dl.cmds.size();
    ++frames;
    state.ResumeTiming();
  }
  state.counters["p99_cpu_ms"] = percentile(cpu_totals, 0.99);
  state.counters["p50_cpu_ms"] = percentile(cpu_totals, 0.50);
  state.counters["p99_wall_ms"] = percentile(totals, 0.99);
  state.counters["commands"] = frames ? static_cast<double>(commands) / static_cast<double>(frames) : 0;
  state.counters["projection_share"] = whole > 0 ? projection / whole : 0;
  state.counters["text_share"] = whole > 0 ? text / whole : 0;
  state.counters["instances_share"] = whole > 0 ? convert / whole : 0;
  state.SetLabel(def.name);
}
BENCHMARK(BM_DrillPageFrame)->Unit(benchmark::kMillisecond)->Iterations(3000);

}  // namespace
