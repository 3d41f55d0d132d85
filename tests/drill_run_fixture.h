#pragma once
// Test fixture for runs: drills written as drills-file sections, settings that neither sound,
// save nor post, and small helpers that drive a run frame by frame.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "drill/bot_aim.h"
#include "drill/drills_file.h"
#include "drill/run_generator.h"
#include "drill/run_geometry.h"
#include "drill/run_state.h"
#include "drill/run_update.h"
#include "input/frame_input.h"
#include "results/finish_run.h"
#include "sound/sound_controls.h"
#include "store/settings.h"
#include "store/settings_saver.h"

namespace kavix_test {

using namespace kavix;

// A drill from the lines of one section, e.g. "mode = click\nspawn = center".
inline DrillDef drill_from(const std::string& lines, const std::string& name = "Test") {
  const DrillLoad load = parse_drills("[" + name + "]\n" + lines + "\n");
  return load.drills.empty() ? drill_def_new(name) : load.drills.front();
}

// Settings that keep a run quiet and never write the settings file.
// A run of the drill the lines make, already finished at its full time (no targets, no shots):
// the start of a hand-made run for the results statistics and tabs.
inline Drill finished_drill(const std::string& lines, const std::string& name = "Test") {
  Drill d;
  d.def = drill_from(lines, name);
  d.phase = RunPhase::Finished;
  d.clock = d.def.time;
  return d;
}

inline Settings quiet_settings() {
  set_sound_on(false);  // voices that are built anyway are dropped before the audio thread
  Settings s = default_settings();
  s.sound = false;
  s.demo = true;
  return s;
}

inline constexpr MoveKeys kNoKeys = {0, 0, 0, 0};

// Plays the run with the bot to its end and, when the run counts, gives it the end-of-run
// hand-off as the game does; any save it asked for is on disk when this returns.
inline void autoplay_and_finish(Drill& d, Settings& s) {
  SettingsSaver saver;
  if (autoplay_run(d, s)) finish_run(d, s, saver);
  flush_saves(saver, s);
}

// One frame of a run, with the end-of-run hand-off when the run counts and finished in it.
inline void update_and_finish(Drill& d, float dt, std::span<const InputSample> samples, Settings& s) {
  SettingsSaver saver;
  if (kavix::drill_update(d, dt, samples, kNoKeys, s)) finish_run(d, s, saver);
  flush_saves(saver, s);
}

// Plays the countdown through in 1/60 s frames without input; the run is then running.
inline void play_countdown(Drill& d, Settings& s) {
  for (int i = 0; i < 1000 && d.phase == RunPhase::Countdown; ++i) kavix::drill_update(d, 1.0f / 60.0f, {}, kNoKeys, s);
}

inline InputSample motion(float age, double dx, double dy) {
  return InputSample{.kind = InputKind::Motion, .age = age, .dx = dx, .dy = dy};
}
inline InputSample shot(float age) { return InputSample{.kind = InputKind::Shot, .age = age}; }

// The mouse counts that turn the run's view onto a point of the room.
inline InputSample aim_motion(const Drill& d, const Settings& s, float x, float y, float z, float age) {
  const TurnRates r = turn_rates(d, s);
  const std::array<float, 3> eye = eye_position(d);
  const float yaw = std::atan2(x - eye[0], z - eye[2]);
  const float pitch = std::atan2(y - eye[1], std::hypot(x - eye[0], z - eye[2]));
  return motion(age, (yaw - d.yaw) / r.horizontal, -(pitch - d.pitch) / r.vertical);
}

// How many world steps lie between two generator states of a run with one moving target
// (five draws per step); -1 when the later state is not reached within 1000 steps.
inline int world_steps_between(std::uint64_t before, std::uint64_t after) {
  for (int steps = 0; steps <= 1000; ++steps) {
    if (before == after) return steps;
    for (int i = 0; i < 5; ++i) draw_state(before);
  }
  return -1;
}

}  // namespace kavix_test
