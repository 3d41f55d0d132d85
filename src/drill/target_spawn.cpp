/*
 * Builds one Target from the drill's spawn kind, mode and motion, then appends it to d.targets.
 * Each random value comes from d.rng, and spawn_target calls choose_place, set_timing and
 * set_motion_start in that order, which fixes the draw sequence a replay depends on. choose_place
 * turns the spawn kind into an offset on the wall: a free grid cell, the centre, the spider hub,
 * or a scattered point kept apart from existing targets. respawn_after decides whether a removed
 * real target is replaced one for one or by a fresh wave.
 */
#include "drill/target_spawn.h"

#include <cmath>
#include <limits>

#include "base/angles.h"
#include "drill/run_generator.h"
#include "drill/run_params.h"

namespace kavix {
namespace {

constexpr float kTwoPi = 2.0f * kPi;
// This is the cap on scatter candidates. A spawn may consume fewer draws when an early candidate
// is accepted.
constexpr int kCandidates = 30;

struct Place {
  float ox = 0, oy = 0;              // offset from (0, height) on the target wall
  // The cell is set only by grid_place; other spawn kinds leave it empty.
  std::optional<std::size_t> cell;   // grid only
  bool hub = false;
  // When ok is false, spawn_target returns before drawing anything else.
  bool ok = true;                    // false: a full grid, nothing to spawn
};

bool cell_held(const Drill& d, std::size_t cell) {
  // A target without a cell never equals a cell number, so only grid targets hold cells.
  for (const Target& t : d.targets)
    if (t.cell == cell) return true;
  return false;
}

// The free cells in ascending order: not held and, unless allow_previous, not the previous one.
std::size_t count_free_cells(const Drill& d, std::size_t cells, std::optional<std::size_t> previous,
                             bool allow_previous) {
  // When previous is empty, c != previous is always true, so no cell is excluded.
  std::size_t n = 0;
  for (std::size_t c = 0; c < cells; ++c)
    if ((allow_previous || c != previous) && !cell_held(d, c)) ++n;
  return n;
}

std::size_t nth_free_cell(const Drill& d, std::size_t cells, std::optional<std::size_t> previous,
                          bool allow_previous, std::size_t k) {
  for (std::size_t c = 0; c < cells; ++c) {
    if ((allow_previous || c != previous) && !cell_held(d, c)) {
      if (k == 0) return c;
      --k;
    }
  }
  // This is reached only when k is not below the free count; grid_place always passes k < n.
  return 0;
}

Place grid_place(Drill& d, const RunParams& p, std::optional<std::size_t> previous) {
  const std::size_t cells = static_cast<std::size_t>(p.cols * p.rows);
  bool allow_previous = false;
  // The previous cell is excluded first, so a replacement moves elsewhere. If nothing else is
  // free, the retry lets it reuse that cell.
  std::size_t n = count_free_cells(d, cells, previous, false);
  if (n == 0) {
    allow_previous = true;
    n = count_free_cells(d, cells, previous, true);
  }
  // Every cell is held even counting the previous one, so nothing spawns.
  if (n == 0) return Place{.ok = false};
  // The grid takes one whole state step, and its remainder by the free count picks the cell.
  const std::uint64_t s = draw_state(d.rng);
  const std::size_t cell = nth_free_cell(d, cells, previous, allow_previous, static_cast<std::size_t>(s % n));
  const float col = static_cast<float>(cell % p.cols);
  const float row = static_cast<float>(cell / p.cols);
  // Column 0 sits at -hx and row 0 at +hy (top), with cells gap apart. For example, gap 1 and hx 1
  // put the columns at -1, 0 and 1.
  return Place{.ox = col * p.gap - p.hx, .oy = p.hy - row * p.gap, .cell = cell};
}

// Distance in the wall's plane to the nearest target already there; unbounded with none.
float nearest_neighbour(const Drill& d, const RunParams& p, float ox, float oy) {
  // With no targets the score is infinite, so the first candidate passes the spacing test.
  float best = std::numeric_limits<float>::infinity();
  // Targets store absolute y, so height is subtracted to compare in offset space.
  for (const Target& t : d.targets) best = std::fmin(best, std::hypot(t.x - ox, t.y - p.height - oy));
  return best;
}

enum class Scatter { Box, Line, SpiderFlick, Ring };

// Up to 30 random candidates; the first that keeps 2.6 sizes from every other target (a spider
// flick point also more than 4 sizes from the centre) is taken, else the farthest from its
// nearest neighbour.
Place scatter_place(Drill& d, const RunParams& p, Scatter shape) {
  Place best;
  float best_score = -std::numeric_limits<float>::infinity();
  for (int i = 0; i < kCandidates; ++i) {
    float ox = 0.0f, oy = 0.0f;
    if (shape == Scatter::Ring) {
      // The ring uses hx as the radius on both axes and one draw per candidate.
      const float theta = draw_uniform(d.rng) * kTwoPi;
      ox = p.hx * std::cos(theta);
      oy = p.hx * std::sin(theta);
    } else {
      ox = draw_uniform(d.rng) * (2.0f * p.hx) - p.hx;
      // A line leaves oy at 0 and uses one draw per candidate.
      if (shape != Scatter::Line) oy = draw_uniform(d.rng) * (2.0f * p.hy) - p.hy;
    }
    const float score = nearest_neighbour(d, p, ox, oy);
    // The comparison is strict, so among equally spaced candidates the earliest is kept.
    if (score > best_score) {
      best_score = score;
      best = Place{.ox = ox, .oy = oy};
    }
    const bool apart = score >= 2.6f * p.size;
    // The hub sits at the centre, so flick points must lie beyond 4 sizes from it.
    const bool out = shape != Scatter::SpiderFlick || std::hypot(ox, oy) > 4.0f * p.size;
    if (apart && out) return Place{.ox = ox, .oy = oy};
  }
  return best;
}

Place choose_place(Drill& d, const RunParams& p, bool decoy, std::optional<std::size_t> previous, bool hub) {
  switch (d.def.spawn.kind) {
    case SpawnKind::Grid: return grid_place(d, p, previous);
    // Centre spawns sit at offset (0, 0) and draw nothing.
    case SpawnKind::Center: return Place{};
    case SpawnKind::Spider:
      // A real target that is not replacing a hub becomes the hub. This covers fresh spawns and
      // replacements of flick points. Decoys and replacements of the hub become flick points.
      if (!hub && !decoy) return Place{.hub = true};
      return scatter_place(d, p, Scatter::SpiderFlick);
    case SpawnKind::Line: return scatter_place(d, p, Scatter::Line);
    case SpawnKind::Ring: return scatter_place(d, p, Scatter::Ring);
    case SpawnKind::Box: break;
  }
  return scatter_place(d, p, Scatter::Box);
}

void set_timing(Drill& d, const RunParams& p, bool decoy, Target& t) {
  const float w = d.world_time;
  const float spread = p.delay_max - p.delay_min;
  // A real target in a cue drill appears grey 0.2 to 0.45 s from now and arms after a further
  // delay_min to delay_max.
  if (d.def.mode == Mode::React && d.def.cue != Cue::None && !decoy) {
    t.appear_at = w + 0.2f + draw_uniform(d.rng) * (0.45f - 0.2f);
    t.arm_time = t.appear_at + p.delay_min + draw_uniform(d.rng) * spread;
    t.armed = false;
  } else if (d.def.mode == Mode::React) {
    t.appear_at = w + p.delay_min + draw_uniform(d.rng) * spread;
    t.arm_time = t.appear_at;
    t.armed = true;
  } else {
    t.appear_at = w;
    t.arm_time = w;
    t.armed = true;
  }
  // armed_at starts the pop-in animation in the view at the moment of appearance.
  t.armed_at = t.appear_at;
}

void set_motion_start(Drill& d, const RunParams& p, Target& t) {
  const float v = p.speed;
  // The sign and these four draws happen for every motion kind, so the draw count up to here never
  // depends on the motion.
  const float sigma = draw_sign(d.rng);
  t.goal_x = draw_uniform(d.rng) * (2.0f * p.hx) - p.hx;
  t.goal_y = draw_uniform(d.rng) * (2.0f * p.hy) - p.hy;
  // The first random change comes 0.35 to 1.3 s ahead.
  t.next_turn = d.world_time + 0.35f + draw_uniform(d.rng) * (1.3f - 0.35f);
  t.angle = draw_uniform(d.rng) * kTwoPi;
  switch (d.def.motion.kind) {
    case MotionKind::Strafe:
    case MotionKind::Jump:
      t.vx = sigma * v;
      break;
    case MotionKind::Zigzag:
      // The components 0.8v and 0.6v give a speed of exactly v.
      t.vx = sigma * 0.8f * v;
      t.vy = draw_sign(d.rng) * 0.6f * v;
      break;
    case MotionKind::Bounce:
      t.vx = std::cos(t.angle) * v;
      t.vy = std::sin(t.angle) * v;
      break;
    case MotionKind::Peek:
    case MotionKind::Jiggle: {
      // Behind the cover wall on a random side; it slides out to a point clear of the wall's
      // edge by at least 1.4 sizes.
      const float side = draw_sign(d.rng);
      // The anchor lies 1.3 sizes + 0.2 m beyond the area's edge. The goal lies inside the edge by
      // 1.4 sizes plus up to min(0.6·hx, 1.6). For example, hx 3, size 0.5 and u 0.5 give anchor
      // 3.85 and goal 1.5.
      t.anchor_x = side * (p.hx + 1.3f * p.size + 0.2f);
      const float u = draw_uniform(d.rng);
      t.goal_x = side * (p.hx - (1.4f * p.size + u * std::fmin(0.6f * p.hx, 1.6f)));
      break;
    }
    case MotionKind::None:
    case MotionKind::Wander:
    case MotionKind::Orbit:
    case MotionKind::Spiral:
      break;
  }
}

}  // namespace

void spawn_target(Drill& d, bool decoy, std::optional<std::size_t> previous_cell, bool hub) {
  const RunParams p = run_params(d.def);
  // The place is drawn before timing and motion, as the fixed draw order requires.
  const Place place = choose_place(d, p, decoy, previous_cell, hub);
  // A full grid returns before any further draw and before the serial advances.
  if (!place.ok) return;
  Target t;
  t.cell = place.cell;
  set_timing(d, p, decoy, t);
  set_motion_start(d, p, t);
  const MotionKind kind = d.def.motion.kind;
  const bool slides = kind == MotionKind::Peek || kind == MotionKind::Jiggle;
  // Sliding kinds start at their anchor behind the cover and ignore the chosen x.
  t.x = slides ? t.anchor_x : place.ox;
  // Jumping targets start at the bottom of the area (height - hy). Others use the place's y
  // offset.
  t.y = kind == MotionKind::Jump ? p.height - p.hy : p.height + place.oy;
  t.z = p.distance;
  t.hp = p.hp;
  // Pre-increment: each target takes the counter's new value.
  t.serial = ++d.next_serial;
  t.decoy = decoy;
  t.hub = place.hub;
  d.targets.push_back(t);
}

void respawn_after(Drill& d, std::optional<std::size_t> cell, bool hub) {
  // Without waves, each removal spawns one replacement in the removed target's cell and hub role.
  if (!d.def.wave) {
    spawn_target(d, false, cell, hub);
    return;
  }
  // Any real target left blocks the wave, but decoys do not count.
  for (const Target& t : d.targets)
    if (!t.decoy) return;
  // At most kMaxSpawnAtOnce are spawned. On a full grid some spawns may add nothing.
  const std::uint64_t n = std::min<std::uint64_t>(d.def.targets, kMaxSpawnAtOnce);
  for (std::uint64_t i = 0; i < n; ++i) spawn_target(d, false, std::nullopt, false);
}

}  // namespace kavix
