/*
 * Converts fields of view through one common value, the tangent of the vertical half-angle. A
 * horizontal value at 16:9 or 4:3 is reduced to it by dividing by that aspect. matched_screen_fov
 * then widens it to a screen's aspect, and convert_game_fov widens it to the target game's basis.
 * Game values are clamped into the game's own range first.
 */
#include "games/field_of_view.h"

#include <cmath>

namespace kavix {
namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;

float clampf(float v, float lo, float hi) { return std::fmin(std::fmax(v, lo), hi); }

}  // namespace

float vertical_half_angle(float fov_degrees, FovBasis basis) {
  float t = std::tan(fov_degrees * kDegToRad / 2.0f);
  // Example: 90° at 4:3 gives tan 45° = 1, then 1 / 1.3333 = 0.75, and atan gives 36.87°, a
  // vertical field of 73.7°.
  if (basis == FovBasis::Horizontal16x9) t /= 1.7777778f;
  if (basis == FovBasis::Horizontal4x3) t /= 1.3333334f;
  return std::atan(t);
}

float clamp_game_fov(std::size_t game, float fov_degrees) {
  const Game& g = game_row(game);
  return clampf(fov_degrees, g.fov_min, g.fov_max);
}

float matched_screen_fov(std::size_t game, float game_fov, float aspect) {
  const Game& g = game_row(game);
  const float h = vertical_half_angle(clamp_game_fov(game, game_fov), g.basis);
  return clampf(2.0f * std::atan(std::tan(h) * aspect) * kRadToDeg, 30.0f, 150.0f);
}

FovConversion convert_game_fov(std::size_t game, float fov_degrees, FovBasis basis) {
  const Game& g = game_row(game);
  float u = std::tan(vertical_half_angle(fov_degrees, basis));
  if (g.basis == FovBasis::Horizontal16x9) u *= 16.0f / 9.0f;
  if (g.basis == FovBasis::Horizontal4x3) u *= 4.0f / 3.0f;
  const float unclamped = 2.0f * std::atan(u) * kRadToDeg;
  FovConversion c;
  c.fov = clamp_game_fov(game, unclamped);
  // Differences of half a degree or less, such as float rounding, do not count as changed.
  c.changed = std::fabs(c.fov - unclamped) > 0.5f;
  return c;
}

}  // namespace kavix
