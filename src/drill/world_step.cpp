/*
 * Advances a running drill. step_targets cuts the step to the time left, moves the clocks and the
 * player, then runs the motion pass, the arming and, for track drills, the tracking score. An
 * escape in the motion pass and a kill in tracking both take the target out of the list and call
 * respawn_after with its cell and hub.
 */
#include "drill/world_step.h"

#include <cmath>
#include <limits>

#include "drill/hit_test.h"
#include "drill/player_body.h"
#include "drill/run_generator.h"
#include "drill/run_params.h"
#include "drill/run_scoring.h"
#include "drill/run_sounds.h"
#include "drill/target_motion.h"
#include "drill/target_spawn.h"

namespace kavix {
namespace {

// Removes the target, costs a miss and sends its replacement. No sound and no popup.
void escape(Drill& d, std::size_t i) {
  // Copied before the erase, which would leave a reference dangling; its cell and hub place the
  // replacement.
  const Target gone = d.targets[i];
  d.targets.erase(d.targets.begin() + static_cast<std::ptrdiff_t>(i));
  d.escapes += 1;
  d.score = add_penalty(d.score, d.def.miss);
  respawn_after(d, gone.cell, gone.hub);
}

// The motion pass over the targets present at the start of the step; it stops at an escape.
void move_targets(Drill& d, const RunParams& p, float h) {
  const MotionKind kind = d.def.motion.kind;
  // n is read once; an escape shrinks the list, but the pass returns right after it, so the index
  // never outruns the list.
  const std::size_t n = d.targets.size();
  for (std::size_t i = 0; i < n; ++i) {
    Target& t = d.targets[i];
    // Targets that have not appeared neither move nor consume random draws.
    if (t.appear_at > d.world_time) continue;
    // Age counts from arm_time, so it is negative before arming.
    const float age = d.world_time - t.arm_time;
    const std::optional<float> limit = expiry_limit(p, kind, t);
    // Unarmed targets and decoys never escape; with no limit nothing does.
    if (limit && age > *limit && t.armed && !t.decoy) {
      escape(d, i);
      return;
    }
    StepDraws r;
    // r.a lies in 0.35..1.3; all five draws are taken unconditionally for each moved target, so
    // the random stream advances the same whatever the motion law uses.
    r.a = 0.35f + draw_uniform(d.rng) * (1.3f - 0.35f);
    r.b = draw_uniform(d.rng);
    r.c = draw_uniform(d.rng);
    r.u4 = draw_uniform(d.rng);
    r.u5 = draw_uniform(d.rng);
    move_target(t, p, kind, d.world_time, h, age, r);
  }
}

void arm_targets(Drill& d, bool sound_on) {
  for (Target& t : d.targets) {
    // Already armed targets are skipped, so each target arms and cues once.
    if (t.armed || t.arm_time > d.world_time) continue;
    t.armed = true;
    t.armed_at = d.world_time;
    if (d.def.cue == Cue::Sound && sound_on) play_cue_voice();
  }
}

// A tracked target with hp runs out and dies.
void track_kill(Drill& d, std::size_t i, bool sound_on) {
  const Target gone = d.targets[i];
  d.targets.erase(d.targets.begin() + static_cast<std::ptrdiff_t>(i));
  d.hits = saturating_increment(d.hits);
  // The gap since the previous kill, on the run clock.
  d.kill_gaps.push_back(d.clock - d.last_kill_clock);
  d.last_kill_clock = d.clock;
  d.marks.push_back(ShotMark{.points = d.def.hit, .kind = MarkKind::Kill, .position = {gone.x, gone.y, gone.z},
                             .time = d.world_time});
  // The score is recomputed from tracked points and kills, not added to.
  d.score = tracking_score(d.track_points, d.hits, d.def.hit, true);
  respawn_after(d, gone.cell, gone.hub);
  d.hit_marker = 0.16f;
  if (sound_on) play_kill_sound(0);
}

void track(Drill& d, const RunParams& p, float h, bool sound_on) {
  const std::optional<std::size_t> hit = hit_test(d, p);
  const bool real = hit && !d.targets[*hit].decoy;
  // The easing share per step: with h = 0.01, k = 0.14 and the highlight closes 14% of its gap;
  // from h ≥ 1/14 it snaps.
  const float k = std::fmin(14.0f * h, 1.0f);
  for (std::size_t i = 0; i < d.targets.size(); ++i) {
    // Only the real target under the crosshair eases toward 1; every other, decoys included, eases
    // toward 0.
    const float want = real && i == *hit ? 1.0f : 0.0f;
    d.targets[i].highlight += (want - d.targets[i].highlight) * k;
  }
  d.on_target = real;
  if (!real) return;
  // Points accrue at p.rate per second on target: rate 100 over a 0.01 s step adds 1.
  d.track_points = add_points(d.track_points, p.rate * h);
  d.on_target_time += h;
  d.score = tracking_score(d.track_points, d.hits, d.def.hit, p.hp > 0.0f);
  // Only when p.hp is positive does time on target drain the target's hp, second for second.
  if (p.hp > 0.0f) {
    Target& t = d.targets[*hit];
    t.hp -= h;
    if (t.hp <= 0.0f) track_kill(d, *hit, sound_on);
  }
}

}  // namespace

bool step_targets(Drill& d, float h, bool sound_on) { return step_targets(d, run_params(d.def), h, sound_on); }

bool step_targets(Drill& d, const RunParams& p, float h, bool sound_on) {
  // With clock 29.99 of 30 and h 0.05, only 0.01 runs; with no time left h is 0 and nothing moves.
  h = std::fmin(h, std::fmax(p.time - d.clock, 0.0f));
  if (h > 0.0f) {
    d.clock += h;
    d.world_time += h;
    // The player moves before the targets, so tracking tests this step's positions of both.
    move_player(d, p, h);
    move_targets(d, p, h);
    arm_targets(d, sound_on);
    if (d.def.mode == Mode::Track) track(d, p, h, sound_on);
  }
  // The small slack lets rounding in the summed clock still end the run.
  return d.clock >= p.time - 0.000001f;
}

}  // namespace kavix
