/*
 * Steps the player's body each frame. Crouch eases toward the held key, and horizontal speed
 * approaches the wanted speed under capped acceleration. Position is held inside the lane, and
 * jumps follow a fixed take-off speed and gravity.
 */
#include "drill/player_body.h"

#include <cmath>

#include "drill/run_params.h"

namespace kavix {
namespace {

constexpr float kCrouchSpeedFactor = 0.45f;
constexpr float kJumpSpeed = 5.2f;       // m/s at take-off
constexpr float kPlayerGravity = 17.0f;  // m/s²

enum Key { kLeft = 0, kRight = 1, kJump = 2, kCrouch = 3 };

float held(const Drill& d, Key k) { return d.move_keys[k] != 0 ? 1.0f : 0.0f; }

}  // namespace

void move_player(Drill& d, float h) { move_player(d, run_params(d.def), h); }

void move_player(Drill& d, const RunParams& p, float h) {
  if (!(p.strafe > 0.0f)) return;

  float speed = p.strafe;
  // Eases at 16 per second, capped at a full step: h = 1/60 closes about 27% of the remaining gap.
  const float ease = std::fmin(16.0f * h, 1.0f);
  if (d.def.crouch) {
    d.crouch += ease * (held(d, kCrouch) - d.crouch);
    // Crouching cuts strafe speed to 45%, for example 6 to 2.7.
    if (held(d, kCrouch) > 0.0f) speed *= kCrouchSpeedFactor;
  } else {
    d.crouch += ease * (0.0f - d.crouch);
  }

  // Quick to stop and to reverse, a little slower to start.
  const float want = (held(d, kRight) - held(d, kLeft)) * speed;
  float accel = 34.0f;
  if (want == 0.0f) accel = 15.0f;
  else if ((want > 0.0f) != (d.player_vx > 0.0f) && d.player_vx != 0.0f) accel = 55.0f;
  const float gap = want - d.player_vx;
  // The step never overshoots the wanted speed: 34 × 1/60 ≈ 0.57 per frame at most.
  const float change = std::fmin(accel * h, std::fabs(gap));
  d.player_vx += std::copysign(change, gap);

  d.player_x += d.player_vx * h;
  // At the lane edge, velocity is zeroed so the body does not press past it next frame.
  if (std::fabs(d.player_x) > p.lane_half) {
    d.player_x = std::copysign(p.lane_half, d.player_x);
    d.player_vx = 0.0f;
  }

  if (d.def.jump) {
    // Only on the floor and not rising; holding the key jumps again on landing.
    if (held(d, kJump) > 0.0f && d.player_y <= 0.0f && d.player_vy <= 0.0f) d.player_vy = kJumpSpeed;
    d.player_vy -= kPlayerGravity * h;
    d.player_y += d.player_vy * h;
    if (d.player_y <= 0.0f) {
      d.player_y = 0.0f;
      d.player_vy = 0.0f;
    }
  }
}

}  // namespace kavix
