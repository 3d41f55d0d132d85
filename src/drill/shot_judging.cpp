/*
 * Judges one shot fired during a running frame. judge_shot first checks whether the player counts
 * as moving, and what a check at the frame's end view would decide. It then takes one outcome: a
 * moving miss, a plain miss, a decoy or early shot, or a kill. Each outcome updates score,
 * counters, marks, timers and sound. Afterwards a ClickRecord is kept when a nearest target
 * exists. The shot's wait and any disagreement with the frame-end check are counted.
 */
#include "drill/shot_judging.h"

#include <cmath>

#include "base/numbers.h"
#include "drill/hit_test.h"
#include "drill/run_geometry.h"
#include "drill/run_scoring.h"
#include "drill/run_sounds.h"
#include "drill/target_spawn.h"
#include "drill/view_turn.h"

namespace kavix {
namespace {

// Only still drills penalise movement. Moving means a lateral speed above 0.34 × the strafe value
// (at least 0.1), or a jump height above 0.02 m. Example: strafe 5 sets the limit at 1.7.
bool player_moving(const Drill& d, const RunParams& p) {
  return d.def.still && (std::fabs(d.player_vx) > std::fmax(p.strafe, 0.1f) * 0.34f || d.player_y > 0.02f);
}

// Would a check at the view of the frame's end (this frame's later motion added up, over the
// whole real frame when a slow one is stepped in pieces) call the shot a hit? The view is put
// back afterwards.
bool frame_end_hit(Drill& d, const RunParams& p, const ShotContext& shot, bool moving) {
  // Motion is summed in double precision and applied in one turn_view, giving the view that all
  // the remaining motion would reach.
  double dx = 0.0, dy = 0.0;
  const auto add_motion = [&](std::span<const InputSample> samples) {
    for (const InputSample& s : samples) {
      if (s.kind != InputKind::Motion) continue;
      dx += s.dx;
      dy += s.dy;
    }
  };
  // Only samples after this shot in the current piece count, followed by those of the frame's
  // later pieces.
  if (shot.index + 1 < shot.samples.size()) add_motion(shot.samples.subspan(shot.index + 1));
  add_motion(shot.later);
  const float yaw = d.yaw, pitch = d.pitch;
  turn_view(d, dx, dy, shot.turn.horizontal, shot.turn.vertical);
  const std::optional<std::size_t> hit = hit_test(d, p);
  // The same rules as the real judgement: a moving shot, a decoy or a grey target never counts as
  // a late hit.
  const bool late_hit = !moving && hit && !d.targets[*hit].decoy && d.targets[*hit].armed;
  // The view must be restored, because judge_shot runs the real hit test at the shot's own view
  // next.
  d.yaw = yaw;
  d.pitch = pitch;
  return late_hit;
}

void add_penalty_mark(Drill& d, std::int64_t points, const Target& t) {
  d.marks.push_back(ShotMark{.points = points,
                             .kind = MarkKind::Penalty,
                             .colour = kPenaltyMarkColour,
                             .position = {t.x, t.y, t.z},
                             .time = d.world_time});
}

Target take_target(Drill& d, std::size_t i) {
  const Target t = d.targets[i];
  // Erasing shifts the later targets down, so an index taken before this call is stale after it.
  d.targets.erase(d.targets.begin() + static_cast<std::ptrdiff_t>(i));
  return t;
}

void plain_miss(Drill& d, bool sound_on) {
  d.misses = saturating_increment(d.misses);
  d.score = add_penalty(d.score, d.def.miss);
  d.streak = 0;
  if (sound_on) play_miss_voice();
}

void shot_decoy_or_early(Drill& d, std::size_t i, bool sound_on) {
  const Target t = take_target(d, i);
  d.misses = saturating_increment(d.misses);
  std::int64_t points = 0;
  if (t.decoy) {
    points = decoy_penalty(d.def.hit, d.def.miss);
  } else {
    d.early_shots = saturating_increment(d.early_shots);
    points = early_penalty(d.def.miss);
  }
  d.score = add_penalty(d.score, points);
  add_penalty_mark(d, points, t);
  // A replacement of the same kind is spawned for the same cell.
  spawn_target(d, t.decoy, t.cell, false);
  d.penalty_marker = 0.25f;
  d.streak = 0;
  if (sound_on) play_decoy_voice();
}

void kill(Drill& d, const RunParams& p, std::size_t i, bool sound_on) {
  // The radius is read while index i is still valid, before take_target removes it.
  const float radius = target_radius(p, d.world_time, d.targets[i]);
  const Target t = take_target(d, i);
  float seconds = 0.0f;
  if (d.def.mode == Mode::React) {
    // React times count from arming. Other modes count from the previous kill's clock, which is 0
    // at go, so the first gap is the time since go.
    seconds = d.world_time - t.arm_time;
    d.reaction_times.push_back(seconds);
  } else {
    seconds = d.clock - d.last_kill_clock;
    d.kill_gaps.push_back(seconds);
  }
  d.last_kill_clock = d.clock;
  // Example: hit 100 and bonus 50, with a kill 0.625 s after the last, gives 100 + 25 = 125.
  const std::int64_t points = saturating_add(d.def.hit, speed_bonus(d.def.bonus, seconds));
  d.score = saturating_add(d.score, points);
  d.hits = saturating_increment(d.hits);
  const AimDirection a = direction_to(eye_position(d), t, radius);
  d.kills.push_back(KillRecord{d.clock, a.yaw, a.pitch, a.radius});
  d.marks.push_back(
      ShotMark{.points = points, .kind = MarkKind::Kill, .position = {t.x, t.y, t.z}, .time = d.world_time});
  respawn_after(d, t.cell, t.hub);
  d.hit_marker = 0.16f;
  // The sound uses the streak before this kill, so the first kill after a penalty plays streak 0.
  if (sound_on) play_kill_sound(d.streak);
  d.streak = saturating_increment(d.streak);
}

// Where this flick started: the view of the previous click, else of the first recorded frame,
// else straight ahead at the current pitch.
std::array<float, 2> previous_view(const Drill& d) {
  if (!d.clicks.empty()) return {d.clicks.back().view_yaw, d.clicks.back().view_pitch};
  if (!d.replay_frames.empty()) return {d.replay_frames.front().yaw, d.replay_frames.front().pitch};
  return {0.0f, d.pitch};
}

}  // namespace

void judge_shot(Drill& d, const RunParams& p, const ShotContext& shot) {
  const bool moving = player_moving(d, p);
  const bool late_hit = frame_end_hit(d, p, shot, moving);
  // Found before the outcome, which may remove the target from the list.
  const std::optional<NearestAim> aim = nearest_target(d, p);
  const std::uint32_t hits_before = d.hits;
  d.kick = 1.0f;

  if (moving) {
    plain_miss(d, shot.sound_on);
    d.too_fast = 0.6f;
    d.penalty_marker = 0.25f;
  } else if (const std::optional<std::size_t> hit = hit_test(d, p); !hit) {
    plain_miss(d, shot.sound_on);
  } else if (d.targets[*hit].decoy || !d.targets[*hit].armed) {
    shot_decoy_or_early(d, *hit, shot.sound_on);
  } else {
    kill(d, p, *hit, shot.sound_on);
  }

  // Only kill raises hits, so the change in hits tells whether this shot killed.
  const bool killed = d.hits > hits_before;
  if (aim) {
    // Read before this click is pushed, so it gives the previous click's view, not this one.
    const std::array<float, 2> from = previous_view(d);
    d.clicks.push_back(ClickRecord{.time = d.clock,
                                   .view_yaw = d.yaw,
                                   .view_pitch = d.pitch,
                                   .target_yaw = aim->yaw,
                                   .target_pitch = aim->pitch,
                                   .target_radius = std::fmax(aim->radius, 0.0001f),
                                   .previous_yaw = from[0],
                                   .previous_pitch = from[1],
                                   .hit = static_cast<std::uint8_t>(killed ? 1 : 0)});
  }
  d.shots = saturating_increment(d.shots);
  // The time from the shot's instant to the frame's end. running_frame keeps the instant at or
  // below dt.
  d.shot_wait_sum += shot.dt - shot.instant;
  // These count shots where the frame-end check would disagree with the judgement at the shot's
  // instant: kills it would call misses, and misses it would call hits.
  if (killed && !late_hit) d.frame_check_missed = saturating_increment(d.frame_check_missed);
  if (!killed && late_hit) d.frame_check_false = saturating_increment(d.frame_check_false);
}

}  // namespace kavix
