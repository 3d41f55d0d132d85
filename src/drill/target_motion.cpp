/*
 * Moves one appeared target by one world step of h seconds according to the drill's motion kind,
 * and says at what age an armed target's life is up. move_target dispatches to a helper per kind:
 * strafe and jump share strafe_turn for random reversals, and zigzag and bounce share
 * clamp_target_lane. The Target's fields carry state from step to step. next_turn times the next
 * random change (for wander, the time the goal was set), goal_x and goal_y hold the wander goal,
 * the spiral's phase or the peek/jiggle end point, and angle drives orbit and spiral. expiry_limit
 * uses the same slide timing as peek, so a peeking target expires when its slide back ends.
 */
#include "drill/target_motion.h"

#include <algorithm>
#include <cmath>

#include "base/angles.h"

namespace kavix {
namespace {

constexpr float kTargetGravity = 16.0f;  // m/s², jumping targets

// +1 for +0 and positive values, -1 for -0 and negative ones.
float sign_of(float v) { return std::copysign(1.0f, v); }

// Smoothstep f² (3 - 2f).
float ease(float f) { return f * f * (3.0f - 2.0f * f); }

// At a random instant it turns with probability 0.75.
void strafe_turn(Target& t, float world_time, float v, const StepDraws& r) {
  // r.a is 0.35 to 1.3 s ahead. A turn sets the speed to exactly v in the opposite sign, so a vx
  // of +0 counts as positive and becomes -v.
  if (world_time < t.next_turn) return;
  t.next_turn = world_time + r.a;
  if (r.b < 0.75f) t.vx = -sign_of(t.vx) * v;
}

void strafe(Target& t, const RunParams& p, float world_time, float h, const StepDraws& r) {
  const float v = p.speed;
  strafe_turn(t, world_time, v, r);
  t.x += t.vx * h;
  // At an edge the position is pinned and the velocity points inward whatever the draws said, so x
  // never leaves ±hx.
  if (t.x > p.hx) {
    t.x = p.hx;
    t.vx = -v;
  } else if (t.x < -p.hx) {
    t.x = -p.hx;
    t.vx = v;
  }
}

void wander(Target& t, const RunParams& p, float world_time, float h, const StepDraws& r) {
  const float dx = t.goal_x - t.x;
  // goal_y is an offset from p.height, while t.y is absolute.
  const float dy = p.height + t.goal_y - t.y;
  const float dist = std::sqrt(dx * dx + dy * dy);  // positions and speeds are bounded: no overflow
  // A new goal is chosen when the target is within 0.3 m of it or 2.5 s after the last choice.
  // This step still steers along the old dx, dy; the new goal acts from the next step.
  if (dist < 0.3f || world_time >= t.next_turn + 2.5f) {
    t.goal_x = r.u4 * (2.0f * p.hx) - p.hx;
    t.goal_y = r.u5 * (2.0f * p.hy) - p.hy;
    t.next_turn = world_time;
  }
  float want_x = 0.0f, want_y = 0.0f;
  // At or under 1 mm from the goal the wanted velocity is zero, which avoids dividing by zero.
  if (dist > 0.001f) {
    want_x = dx / dist * p.speed;
    want_y = dy / dist * p.speed;
  }
  // The velocity eases toward the wanted one at a rate of 2.6 per second. For example, h = 0.01
  // gives k = 0.026. The cap at 1 makes a step longer than about 0.385 s snap to the wanted
  // velocity instead of overshooting.
  const float k = std::fmin(2.6f * h, 1.0f);
  t.vx += (want_x - t.vx) * k;
  t.vy += (want_y - t.vy) * k;
  // Clamping keeps the target in the area, but the velocity is not reflected; steering turns it
  // back.
  t.x = std::clamp(t.x + h * t.vx, -p.hx, p.hx);
  t.y = std::clamp(t.y + h * t.vy, p.floor, p.top);
}

void orbit(Target& t, const RunParams& p, float h) {
  // Angular speed is linear speed over radius, so the target covers p.speed metres per second on a
  // circle of orbit_radius. mx and my scale the two axes.
  t.angle += p.speed / p.orbit_radius * h;
  t.x = std::cos(t.angle) * p.mx;
  t.y = p.height + std::sin(t.angle) * p.my;
}

void jump(Target& t, const RunParams& p, float world_time, float h, const StepDraws& r) {
  const float v = p.speed;
  strafe_turn(t, world_time, v, r);
  // About 1.6 take-offs a second from the floor, each max(2 hy, 0.6) m high.
  if (r.c < 1.6f * h && t.y <= p.floor + 0.001f)
    t.vy = std::sqrt(2.0f * kTargetGravity * std::fmax(2.0f * p.hy, 0.6f));
  // Velocity is updated before position (semi-implicit Euler).
  t.vy -= kTargetGravity * h;
  t.y += t.vy * h;
  // Landing zeroes vy, so the floor test above (within 1 mm) can start the next jump.
  if (t.y < p.floor) {
    t.y = p.floor;
    t.vy = 0.0f;
  }
  t.x += t.vx * h;
  // Past a side the target is pinned, and vx is set toward the centre: at x = +hx it becomes -v.
  if (std::fabs(t.x) > p.hx) {
    t.x = std::clamp(t.x, -p.hx, p.hx);
    t.vx = -sign_of(t.x) * v;
  }
}

void spiral(Target& t, const RunParams& p, float world_time, float h) {
  // r swings between 0.3 and 1.0 (sin = -1 gives 0.3, sin = 1 gives 1.0). goal_x serves as a
  // per-target phase, so targets breathe out of step.
  const float r = 0.3f + 0.7f * (0.5f + 0.5f * std::sin(0.55f * world_time + t.goal_x));
  // Dividing by the shrunken radius keeps the tangential speed near p.speed, so the angle runs
  // faster near the centre.
  t.angle += p.speed / (p.orbit_radius * r) * h;
  t.x = std::cos(t.angle) * p.mx * r;
  t.y = p.height + std::sin(t.angle) * p.my * r;
}

// Out from behind the cover, a stay, and from age L back again.
void peek(Target& t, const RunParams& p, float age) {
  // span is signed, so the slide goes either way. reach is at least 0.1 m, so the division stays
  // finite.
  const float span = t.goal_x - t.anchor_x;
  const float reach = std::fmax(std::fabs(span), 0.1f);
  // out eases from 0 to 1 over reach/speed seconds. For example, span = -2 and speed = 4 take 0.5
  // s.
  const float out = ease(std::clamp(age * p.speed / reach, 0.0f, 1.0f));
  // The slide back starts at age = lifetime and takes another reach/speed. If lifetime is shorter
  // than the slide out, the slide back begins before the target is fully out. With no lifetime it
  // stays out.
  const float back = p.lifetime > 0.0f ? ease(std::clamp((age - p.lifetime) * p.speed / reach, 0.0f, 1.0f)) : 0.0f;
  t.x = t.anchor_x + span * out * (1.0f - back);
}

// Out and back for as long as it lives.
void jiggle(Target& t, const RunParams& p, float age) {
  const float span = t.goal_x - t.anchor_x;
  const float reach = std::fmax(std::fabs(span), 0.1f);
  // A cosine out and back: the target reaches goal_x at age = reach/speed and the anchor again at
  // 2·reach/speed. For example, reach 1 and speed 2 take 0.5 s out and 1 s round trip.
  t.x = t.anchor_x + span * (0.5f - 0.5f * std::cos(kPi * p.speed * age / reach));
}

}  // namespace

void clamp_target_lane(Target& t, float h, float height, float hx, float hy, float v) {
  // The length floor of 0.001 keeps a zero velocity at zero instead of dividing by zero. Any other
  // velocity is rescaled to length v.
  const float len = std::fmax(std::sqrt(t.vx * t.vx + t.vy * t.vy), 0.001f);
  t.vx = t.vx / len * v;
  t.vy = t.vy / len * v;
  t.x += t.vx * h;
  t.y += t.vy * h;
  // Reflection negates only the crossing component after pinning the position. y is measured about
  // height.
  if (std::fabs(t.x) > hx) {
    t.x = std::clamp(t.x, -hx, hx);
    t.vx = -t.vx;
  }
  if (std::fabs(t.y - height) > hy) {
    t.y = height + std::clamp(t.y - height, -hy, hy);
    t.vy = -t.vy;
  }
}

void move_target(Target& t, const RunParams& p, MotionKind kind, float world_time, float h, float age,
                 const StepDraws& draws) {
  // None leaves the target untouched.
  switch (kind) {
    case MotionKind::None: return;
    case MotionKind::Strafe: return strafe(t, p, world_time, h, draws);
    case MotionKind::Wander: return wander(t, p, world_time, h, draws);
    case MotionKind::Orbit: return orbit(t, p, h);
    case MotionKind::Zigzag:
      // Zigzag flips its vertical direction every 0.7·a seconds (0.245 to 0.91 s), then moves like
      // bounce, which also renormalises the speed to p.speed.
      if (world_time >= t.next_turn) {
        t.next_turn = world_time + 0.7f * draws.a;
        t.vy = -t.vy;
      }
      return clamp_target_lane(t, h, p.height, p.hx, p.hy, p.speed);
    case MotionKind::Bounce: return clamp_target_lane(t, h, p.height, p.hx, p.hy, p.speed);
    case MotionKind::Jump: return jump(t, p, world_time, h, draws);
    case MotionKind::Spiral: return spiral(t, p, world_time, h);
    case MotionKind::Peek: return peek(t, p, age);
    case MotionKind::Jiggle: return jiggle(t, p, age);
  }
}

std::optional<float> expiry_limit(const RunParams& p, MotionKind kind, const Target& t) {
  // Jiggle never expires, whatever the lifetime.
  if (kind == MotionKind::Jiggle) return std::nullopt;
  if (kind == MotionKind::Peek && p.lifetime > 0.0f)
    return std::fmax(std::fabs(t.goal_x - t.anchor_x), 0.1f) / p.speed + p.lifetime;
  // Other kinds expire at a positive lifetime. With no lifetime they never expire.
  if (p.lifetime > 0.0f) return p.lifetime;
  return std::nullopt;
}

}  // namespace kavix
