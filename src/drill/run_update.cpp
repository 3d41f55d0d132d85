#include "drill/run_update.h"

#include <algorithm>
#include <cmath>

#include "drill/frame_recording.h"
#include "drill/player_body.h"
#include "drill/run_generator.h"
#include "drill/run_params.h"
#include "drill/run_scoring.h"
#include "drill/run_sounds.h"
#include "drill/shot_judging.h"
#include "drill/view_turn.h"
#include "drill/world_step.h"
#include "games/game_table.h"

namespace kavix {
namespace {

constexpr float kRadiansPerDegree = 0.0174532924f;
// Motion samples closer than this to the world's last step do not step it again.
constexpr float kMinStep = 0.00025f;
constexpr float kShortGap = 0.02f;  // gaps below this count toward the report rate

float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }

void tick_feedback(Drill& d, float dt) {
  d.kick *= std::exp(-18.0f * dt);
  d.hit_marker = std::fmax(d.hit_marker - dt, 0.0f);
  d.penalty_marker = std::fmax(d.penalty_marker - dt, 0.0f);
  d.too_fast = std::fmax(d.too_fast - dt, 0.0f);
}

// At go every first target gets its time from go: a react target its random wait (armed ones
// appear after it, cued ones stay grey until then), a click or track target its arm and appear
// time at go, so lifetimes, shrinking and peeking count from the start of play rather than
// from the start of the countdown.
void retime_targets_at_go(Drill& d, const RunParams& p) {
  for (Target& t : d.targets) {
    if (d.def.mode == Mode::React) {
      const float at = d.world_time + p.delay_min + draw_uniform(d.rng) * (p.delay_max - p.delay_min);
      if (t.armed) {
        t.appear_at = at;
        t.armed_at = at;
      }
      t.arm_time = at;
    } else {
      t.appear_at = d.world_time;
      t.armed_at = d.world_time;
      t.arm_time = d.world_time;
    }
  }
}

void countdown_frame(Drill& d, std::span<const InputSample> samples, const TurnRates& turn, bool sound_on) {
  for (const InputSample& s : samples)
    if (s.kind != InputKind::Shot) turn_view(d, s.dx, s.dy, turn.horizontal, turn.vertical);
  while (d.count_in <= 2 && d.clock >= static_cast<float>(d.count_in)) {
    if (sound_on) play_count_in_voice();
    d.count_in += 1;
  }
  if (d.clock < kCountdownSeconds) return;
  d.phase = RunPhase::Running;
  d.clock = 0.0f;
  d.last_kill_clock = 0.0f;
  retime_targets_at_go(d, run_params(d.def));
  if (sound_on) play_cue_voice();
}

void note_motion_sample(Drill& d, float run_time) {
  d.motion_samples = saturating_increment(d.motion_samples);
  if (d.last_motion_time) {
    const float gap = run_time - *d.last_motion_time;
    if (gap > 0.0f && gap < kShortGap) {
      d.short_gap_sum += gap;
      d.short_gaps = saturating_increment(d.short_gaps);
    }
  }
  d.last_motion_time = run_time;
}

// Replays the frame's samples; true when the run reached its end.
bool running_frame(Drill& d, float dt, std::span<const InputSample> samples, std::span<const InputSample> later,
                   const TurnRates& turn, bool sound_on) {
  const RunParams p = run_params(d.def);
  const float frame_start_clock = d.clock;
  float stepped = 0.0f;  // how far into the frame the world has been stepped
  bool ended = false;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const InputSample& s = samples[i];
    const float age = std::fmax(s.age, 0.0f);  // NaN reads as 0
    const float instant = std::clamp(dt - age, stepped, dt);
    const bool shot = s.kind != InputKind::Motion;
    if (instant - stepped >= kMinStep || (shot && instant > stepped)) {
      ended = step_targets(d, p, instant - stepped, sound_on);
      stepped = instant;
      if (ended) break;  // this sample and the later ones came after the end
    }
    if (!shot) {
      note_motion_sample(d, frame_start_clock + dt - age);
      turn_view(d, s.dx, s.dy, turn.horizontal, turn.vertical);
    } else if (d.def.mode != Mode::Track) {
      judge_shot(d, p, ShotContext{.samples = samples, .index = i, .later = later, .instant = instant, .dt = dt,
                                   .turn = turn, .sound_on = sound_on});
    }
  }
  if (!ended && dt > stepped) ended = step_targets(d, p, dt - stepped, sound_on);
  record_frame(d, p);
  return ended;
}

}  // namespace

TurnRates turn_rates(const Drill& d, const Settings& settings) {
  const float degrees =
      d.deg_per_count ? *d.deg_per_count : settings.sens * game_row(settings.game).degrees_per_count;
  const float horizontal = finite_or_zero(degrees * kRadiansPerDegree);
  const float scale = d.vertical_scale ? *d.vertical_scale : settings.ymul;
  return {horizontal, finite_or_zero(horizontal * scale)};
}

bool drill_update(Drill& d, float dt, std::span<const InputSample> samples, const MoveKeys& move_keys,
                  Settings& settings, std::span<const InputSample> later) {
  if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
  const bool sound_on = settings.sound;
  tick_feedback(d, dt);
  d.move_keys = d.phase == RunPhase::Finished ? MoveKeys{0, 0, 0, 0} : move_keys;
  const TurnRates turn = turn_rates(d, settings);

  if (d.phase != RunPhase::Running) {
    d.clock += dt;
    d.world_time += dt;
    move_player(d, dt);
    if (d.phase == RunPhase::Finished) {
      d.results_time += dt;
      return false;
    }
    countdown_frame(d, samples, turn, sound_on);
    return false;
  }

  if (!running_frame(d, dt, samples, later, turn, sound_on)) return false;
  d.phase = RunPhase::Finished;
  d.results_time = 0.0f;
  return d.records;
}

}  // namespace kavix
