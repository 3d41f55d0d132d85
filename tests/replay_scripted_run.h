#pragma once
// Scripted runs for the replay analyses and results statistics: a player that turns the view
// along a planned path, one frame per point, and shoots where the plan says, so the run engine
// records frames, snapshots and click records the way a real run does.
#include <cmath>
#include <vector>

#include "drill/run_geometry.h"
#include "drill/run_update.h"
#include "drill_run_fixture.h"

namespace kavix_test {

inline constexpr float kScriptFrame = 1.0f / 120.0f;

struct ViewAngles {
  float yaw = 0, pitch = 0;
};

// Where the live target (the first real one) lies, and its angular radius; the view with none.
inline ViewAngles live_target(const Drill& d, float* radius = nullptr) {
  const std::array<float, 3> eye = eye_position(d);
  for (const Target& t : d.targets) {
    if (t.decoy) continue;
    const float dist = std::hypot(t.x - eye[0], t.z - eye[2]);
    if (radius) *radius = std::atan(target_radius(d, t) / std::hypot(dist, t.y - eye[1]));
    return {std::atan2(t.x - eye[0], t.z - eye[2]), std::atan2(t.y - eye[1], dist)};
  }
  return {d.yaw, d.pitch};
}

// One frame: the view turns to v by one motion report at the frame's end, then shoots when asked.
inline void frame_to(Drill& d, Settings& s, ViewAngles v, bool shoot_now) {
  const TurnRates r = turn_rates(d, s);
  std::vector<InputSample> in = {motion(0.0f, (v.yaw - d.yaw) / r.horizontal, -(v.pitch - d.pitch) / r.vertical)};
  if (shoot_now) in.push_back(shot(0.0f));
  update_and_finish(d, kScriptFrame, in, s);
}

// A flick from the view toward the live target: the view passes through the fractions of the way
// given (1 = the target centre), stays on the last one for `hold` frames, then shoots. `land`
// shifts the last fraction along the flick by that many target radii (+ past, − short).
inline void scripted_flick(Drill& d, Settings& s, const std::vector<float>& path, float land, int hold) {
  float radius = 0;
  const ViewAngles from{d.yaw, d.pitch};
  const ViewAngles to = live_target(d, &radius);
  const float dx = to.yaw - from.yaw, dy = to.pitch - from.pitch;
  const float amplitude = std::hypot(dx, dy);
  const float shift = amplitude > 0 ? land * radius / amplitude : 0.0f;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const float f = path[i] + (i + 1 == path.size() ? shift : 0.0f);
    frame_to(d, s, {from.yaw + dx * f, from.pitch + dy * f}, false);
  }
  const float f = path.back() + shift;
  for (int i = 0; i < hold; ++i) frame_to(d, s, {from.yaw + dx * f, from.pitch + dy * f}, i + 1 == hold);
}

}  // namespace kavix_test
