/*
 * Builds the replay view. It scans each frame's stored target snapshots to note when every serial
 * was first seen and to grow a bounding box that frames the plot. Then it gives each click record
 * one landing marker. A marker comes from the click's flick window: find the frame of peak aim
 * speed, then walk forward to the first frame slower than a fifth of that peak; the view there is
 * where the flick settled. replay_aim_speed measures speed over at least 0.016 s, so close frame
 * times do not inflate it.
 */
#include "drill/replay_view.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace kavix {
namespace {

constexpr float kDegrees = 57.29578f;
constexpr float kFloatMax = 3.402823e38f;

// First frame index whose time is greater than t.
std::size_t first_after(const std::vector<ReplayFrame>& frames, float t) {
  // upper_bound expects frames in time order and returns the first frame strictly later than t;
  // with times 0, 0.01, 0.02 and t = 0.01 it gives index 2.
  return static_cast<std::size_t>(
      std::upper_bound(frames.begin(), frames.end(), t, [](float v, const ReplayFrame& f) { return v < f.time; }) -
      frames.begin());
}

// The settle point of one click's flick, or an absent marker.
ShotMarker landing_marker(const std::vector<ReplayFrame>& frames, const ClickRecord& c, float previous_time) {
  ShotMarker m;
  const float fx = c.target_yaw - c.previous_yaw, fy = c.target_pitch - c.previous_pitch;
  const float amplitude = std::sqrt(fx * fx + fy * fy);
  // A flick of no length has no direction to measure along (and a zero radius lets one through).
  if (!(amplitude >= 3.0f * c.target_radius) || !(amplitude > 0)) return m;
  // The flick window: frames after the previous click, up to and including this one.
  const std::size_t from = first_after(frames, previous_time);
  const std::size_t to = first_after(frames, c.time);
  // A window of fewer than four frames gets no marker; this also catches an empty or inverted
  // window.
  if (to < from + 4) return m;
  std::size_t peak = from;
  float peak_speed = 0.0f;
  for (std::size_t i = from; i < to; ++i) {
    const float s = replay_aim_speed(frames, i);
    if (s > peak_speed) {
      peak_speed = s;
      peak = i;
    }
  }
  // A peak under 20 degrees per second counts as no real flick.
  if (!(peak_speed >= 20.0f)) return m;
  // If the speed never falls below a fifth of the peak, the window's last frame is taken as the
  // settle point.
  std::size_t settle = to - 1;
  for (std::size_t i = peak; i < to; ++i) {
    if (replay_aim_speed(frames, i) < 0.2f * peak_speed) {
      settle = i;
      break;
    }
  }
  const ReplayFrame& f = frames[settle];
  m.present = 1;
  m.yaw = f.yaw;
  m.pitch = f.pitch;
  m.time = f.time;
  // Projects settle-minus-target onto the unit flick direction: a flick of (0.1, 0) settling 0.01
  // rad past the target gives 0.1 x 0.01 / 0.1 = 0.01 rad, about 0.57 degrees.
  m.offset = (fx * (f.yaw - c.target_yaw) + fy * (f.pitch - c.target_pitch)) / amplitude * kDegrees;
  return m;
}

}  // namespace

float replay_aim_speed(const std::vector<ReplayFrame>& frames, std::size_t i) {
  assert(!frames.empty() && "replay_aim_speed needs a frame");
  i = std::min(i, frames.size() - 1);
  std::size_t j = 0;
  // Walks back from i - 1; when no frame is old enough, j stays 0, so for frame 0 both d and dt
  // are 0.
  for (std::size_t k = i; k-- > 0;) {
    if (frames[i].time - frames[k].time >= 0.016f) {
      j = k;
      break;
    }
  }
  const float dt = frames[i].time - frames[j].time;
  const float d = std::hypot(frames[i].yaw - frames[j].yaw, frames[i].pitch - frames[j].pitch);
  // The 0.001 s floor keeps a zero dt from dividing by zero.
  return d * kDegrees / std::fmax(dt, 0.001f);
}

ReplayView build_replay_view(const std::vector<ReplayFrame>& frames, const std::vector<ReplayTarget>& targets,
                             const std::vector<ClickRecord>& clicks) {
  ReplayView v;
  float min_x = kFloatMax, min_y = kFloatMax, max_x = -kFloatMax, max_y = -kFloatMax;
  for (const ReplayFrame& f : frames) {
    // The sum is done in size_t, so first_target + target_count cannot wrap before the cut to the
    // stored snapshots.
    const std::size_t end = std::min<std::size_t>(static_cast<std::size_t>(f.first_target) + f.target_count,
                                                  targets.size());
    for (std::size_t k = f.first_target; k < end; ++k) {
      const ReplayTarget& t = targets[k];
      // try_emplace keeps the first time seen, which is the earliest when frames are in time
      // order.
      v.first_seen.try_emplace(t.serial, f.time);
      min_x = std::fmin(min_x, t.yaw - t.radius);
      min_y = std::fmin(min_y, t.pitch - t.radius);
      max_x = std::fmax(max_x, t.yaw + t.radius);
      max_y = std::fmax(max_y, t.pitch + t.radius);
    }
  }
  // With no snapshots at all, min stays above max, so a fixed default box is used.
  if (min_x > max_x) {
    min_x = -0.3f;
    max_x = 0.3f;
    min_y = -0.2f;
    max_y = 0.2f;
  }
  v.centre[0] = (min_x + max_x) / 2;
  v.centre[1] = (min_y + max_y) / 2;
  // Enforces a minimum span, then adds a 35 % margin around the targets.
  v.span[0] = std::fmax(max_x - min_x, 0.17f) * 1.35f;
  v.span[1] = std::fmax(max_y - min_y, 0.1f) * 1.35f;

  v.markers.reserve(clicks.size());
  // Starting at -kFloatMax makes the first click's window begin at frame 0.
  float previous_time = -kFloatMax;
  for (const ClickRecord& c : clicks) {
    const float before = previous_time;
    previous_time = c.time;
    // Every click still gets a marker, so markers stay one per record.
    v.markers.push_back(frames.empty() ? ShotMarker{} : landing_marker(frames, c, before));
  }
  return v;
}

}  // namespace kavix
