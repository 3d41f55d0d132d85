// The run engine's costs. Targets: one frame's update with 8 mouse samples on a 10-target drill
// at most 5 µs warm and 10 µs with cold caches (as a frame meets it after the UI pass); autoplaying a 60 s drill (countdown, 15,120 steps and the end-of-run hand-off)
// at most 50 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "cold_cache.h"

#include "drill/bot_aim.h"
#include "drill/builtin_drills.h"
#include "drill/drills_file.h"
#include "drill/run_update.h"
#include "sound/sound_controls.h"

namespace {

using namespace kavix;

constexpr MoveKeys kNoKeys = {0, 0, 0, 0};

Settings quiet_settings() {
  set_sound_on(false);
  Settings s = default_settings();
  s.sound = false;
  s.demo = true;  // nothing is saved
  return s;
}

DrillDef drill_from(const char* lines) { return parse_drills(std::string("[Bench]\n") + lines).drills.front(); }

Drill running(const DrillDef& def, Settings& s) {
  Drill d = drill_new(def, 1234);
  while (d.phase == RunPhase::Countdown) drill_update(d, 1.0f / 60.0f, {}, kNoKeys, s);
  return d;
}

// A 125 Hz frame of a 1000 Hz mouse: eight motion samples a millisecond apart, with a shot
// among them when `with_shot`.
void run_frame(benchmark::State& state, const char* lines, bool with_shot) {
  Settings s = quiet_settings();
  const DrillDef def = drill_from(lines);
  std::vector<InputSample> samples;
  for (int i = 0; i < 8; ++i)
    samples.push_back(InputSample{.kind = InputKind::Motion, .age = 0.0075f - 0.001f * i, .dx = i % 2 ? 3.0 : -3.0, .dy = 1.0});
  if (with_shot) samples[4].kind = InputKind::Shot;
  Drill d = running(def, s);
  for (auto _ : state) {
    drill_update(d, 0.008f, samples, kNoKeys, s);
    if (d.clock > 590.0f) {
      state.PauseTiming();
      d = running(def, s);
      state.ResumeTiming();
    }
  }
}

void BM_frame_10_targets_cold(benchmark::State& state) {
  Settings s = quiet_settings();
  const DrillDef def = drill_from("targets = 10\nspawn = box 12 4\nmove = wander 2\ntime = 600");
  std::vector<InputSample> samples;
  for (int i = 0; i < 8; ++i)
    samples.push_back(InputSample{.kind = InputKind::Motion, .age = 0.0075f - 0.001f * i, .dx = i % 2 ? 3.0 : -3.0, .dy = 1.0});
  Drill d = running(def, s);
  for (auto _ : state) {
    state.SetIterationTime(kavix_bench::time_cold([&] { drill_update(d, 0.008f, samples, kNoKeys, s); }));
    if (d.clock > 590.0f) d = running(def, s);
  }
}
BENCHMARK(BM_frame_10_targets_cold)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(2000);

void BM_frame_10_targets(benchmark::State& state) {
  run_frame(state, "targets = 10\nspawn = box 12 4\nmove = wander 2\ntime = 600", false);
}
BENCHMARK(BM_frame_10_targets)->Unit(benchmark::kMicrosecond);

void BM_frame_10_targets_with_shot(benchmark::State& state) {
  run_frame(state, "targets = 10\nspawn = box 12 4\nmove = wander 2\ntime = 600", true);
}
BENCHMARK(BM_frame_10_targets_with_shot)->Unit(benchmark::kMicrosecond);

void BM_frame_10_track_targets(benchmark::State& state) {
  run_frame(state, "mode = track\ntargets = 10\nspawn = box 12 4\nmove = bounce 3\nhp = 1\ntime = 600", false);
}
BENCHMARK(BM_frame_10_track_targets)->Unit(benchmark::kMicrosecond);

// Autoplays built-in drill `state.range(0)` (all three are 60 s) as a counted run with an aim
// trace, as a demo scene does.
void BM_autoplay_60s_drill(benchmark::State& state) {
  const DrillLoad load = parse_drills(builtin_drills_text());
  const DrillDef& def = load.drills[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(def.name);
  for (auto _ : state) {
    state.PauseTiming();
    Settings s = quiet_settings();
    Drill d = drill_new(def, 42);
    d.aim_trace.emplace();
    d.aim_trace->reserve(16384);
    state.ResumeTiming();
    autoplay_run(d, s);
    benchmark::DoNotOptimize(d.score);
  }
}
BENCHMARK(BM_autoplay_60s_drill)->Arg(0)->Arg(14)->Arg(28)->Unit(benchmark::kMillisecond);

}  // namespace
