// Replay analyses: flick paths, shot and tracking offsets, the distance profile.
//
// Index: shared reads | flick paths | offsets | distance profile.
#include "drill/replay_analyses.h"

#include <algorithm>
#include <cmath>

namespace kavix {
namespace {

// A start time below any frame time, so the first click's window begins at frame 0.
constexpr float kFloatMax = 3.402823e38f;

// First frame index whose time is greater than t.
std::size_t first_after(const std::vector<ReplayFrame>& frames, float t) {
  // Binary search, so frames must be in ascending time order: times 0, 0.1, 0.2 with t = 0.1 give
  // 2.
  return static_cast<std::size_t>(
      std::upper_bound(frames.begin(), frames.end(), t, [](float v, const ReplayFrame& f) { return v < f.time; }) -
      frames.begin());
}

struct Flick {
  float ux = 0, uy = 0;   // unit vector along the flick
  float amplitude = 0;    // its length, rad
};

// The straight move from the pre-click view to the target; a zero-length flick keeps a zero unit
// vector.
Flick flick_of(const ClickRecord& c) {
  const float fx = c.target_yaw - c.previous_yaw, fy = c.target_pitch - c.previous_pitch;
  Flick f;
  f.amplitude = std::sqrt(fx * fx + fy * fy);
  if (f.amplitude > 0) {
    f.ux = fx / f.amplitude;
    f.uy = fy / f.amplitude;
  }
  return f;
}

// Rejects zero, negative, NaN and infinite values.
bool usable_size(float v) { return v > 0 && std::isfinite(v); }

}  // namespace

// ---------------------------------------------------------------- [SECTION] shared reads

SnapshotRange frame_snapshots(const ReplayFrame& f, const std::vector<ReplayTarget>& targets) {
  // Clamped to the list size so that a frame indexing past it yields an empty or shortened range.
  const std::size_t begin = std::min<std::size_t>(f.first_target, targets.size());
  const std::size_t end = std::min<std::size_t>(static_cast<std::size_t>(f.first_target) + f.target_count,
                                                targets.size());
  return {begin, end};
}

std::optional<ReplayTarget> tracked_target(const ReplayFrame& f, const std::vector<ReplayTarget>& targets) {
  const SnapshotRange r = frame_snapshots(f, targets);
  // The first snapshot that is neither a decoy nor an unarmed cued target.
  for (std::size_t k = r.begin; k < r.end; ++k)
    if (targets[k].grey == 0) return targets[k];
  return std::nullopt;
}

// ---------------------------------------------------------------- [SECTION] flick paths

std::vector<FlickPath> flick_paths(const std::vector<ReplayFrame>& frames, const std::vector<ClickRecord>& clicks) {
  std::vector<FlickPath> out;
  float previous_time = -kFloatMax;
  for (const ClickRecord& c : clicks) {
    // Each window runs from the previous click, hit or miss, to this one, so previous_time updates
    // before misses are skipped.
    const float window_start = previous_time;
    previous_time = c.time;
    if (c.hit == 0) continue;
    const Flick fl = flick_of(c);
    // Only hits whose flick spans at least three radii count: radius 0.02 rad needs 0.06 rad.
    if (!(fl.amplitude >= 3.0f * c.target_radius) || !usable_size(fl.amplitude)) continue;
    const std::size_t from = first_after(frames, window_start);
    const std::size_t to = first_after(frames, c.time);
    // A path needs at least four frames.
    if (to < from + 4) continue;

    float length = 0;
    for (std::size_t i = from + 1; i < to; ++i)
      length += std::hypot(frames[i].yaw - frames[i - 1].yaw, frames[i].pitch - frames[i - 1].pitch);
    FlickPath p;
    // Straight length over travelled length, at most 1: a 0.3 flick over a 0.4 path gives 0.75.
    p.efficiency = std::fmin(fl.amplitude / std::fmax(length, 1e-6f), 1.0f);
    p.target_size = c.target_radius / fl.amplitude;
    const std::size_t count = to - from;
    // Samples about 70 points, so 350 frames keep every fifth; the final frame is always added and
    // may appear twice.
    const std::size_t k = std::max<std::size_t>(1, count / 70);
    auto turn = [&](const ReplayFrame& f) {
      const float dx = f.yaw - c.previous_yaw, dy = f.pitch - c.previous_pitch;
      // Points in flick coordinates scaled by amplitude: the start is (0,0), the target (1,0), and
      // the second value is the sideways drift.
      p.points.push_back({(fl.ux * dx + fl.uy * dy) / fl.amplitude, (fl.ux * dy - fl.uy * dx) / fl.amplitude});
    };
    for (std::size_t i = from; i < to; i += k) turn(frames[i]);
    turn(frames[to - 1]);
    out.push_back(std::move(p));
  }
  return out;
}

// ---------------------------------------------------------------- [SECTION] offsets

OffsetScatter shot_offsets(const std::vector<ClickRecord>& clicks) {
  OffsetScatter s;
  std::size_t misses = 0, past = 0;
  for (const ClickRecord& c : clicks) {
    const Flick fl = flick_of(c);
    const float r = c.target_radius;
    // Flicks shorter than 1.5 radii give no reliable direction, so they are skipped.
    if (!usable_size(r) || !(fl.amplitude >= 1.5f * r)) continue;
    const float ex = c.view_yaw - c.target_yaw, ey = c.view_pitch - c.target_pitch;
    OffsetPoint p;
    // The view's offset from the target at the click, in radii; positive along means past the
    // target in the flick's direction.
    p.along = (ex * fl.ux + ey * fl.uy) / r;
    p.across = (ex * fl.uy - ey * fl.ux) / r;
    p.flag = c.hit != 0;
    if (!p.flag) {
      ++misses;
      if (p.along > 0) ++past;
    }
    s.points.push_back(p);
  }
  s.enough = s.points.size() >= 4;
  // share is the fraction of misses that went past the target.
  s.share = misses > 0 ? static_cast<float>(past) / static_cast<float>(misses) : 0.0f;
  return s;
}

OffsetScatter tracking_offsets(const std::vector<ReplayFrame>& frames, const std::vector<ReplayTarget>& targets) {
  OffsetScatter s;
  const std::size_t n = frames.size();
  // About 180 samples across the run.
  const std::size_t step = std::max<std::size_t>(1, n / 180);
  std::size_t behind = 0;
  // Starts at 6 because the target's motion is measured over the previous six frames.
  for (std::size_t i = 6; i < n; i += step) {
    const std::optional<ReplayTarget> p = tracked_target(frames[i], targets);
    const std::optional<ReplayTarget> q = tracked_target(frames[i - 6], targets);
    // Equal serials keep both frames on one target, so a respawn is not read as motion.
    if (!p || !q || p->serial != q->serial || !usable_size(p->radius)) continue;
    const float vx = p->yaw - q->yaw, vy = p->pitch - q->pitch;
    const float moved = std::sqrt(vx * vx + vy * vy);
    if (!(moved > 1e-5f)) continue;
    const float ux = vx / moved, uy = vy / moved;
    const float mx = frames[i].yaw - p->yaw, my = frames[i].pitch - p->pitch;
    OffsetPoint o;
    o.along = (mx * ux + my * uy) / p->radius;
    o.across = (mx * uy - my * ux) / p->radius;
    // flag: the view lies within the target's radius.
    o.flag = p->radius >= std::sqrt(mx * mx + my * my);
    // Negative along means trailing the target's motion; share is the fraction of such points.
    if (o.along < 0) ++behind;
    s.points.push_back(o);
  }
  s.enough = s.points.size() >= 10;
  s.share = s.points.empty() ? 0.0f : static_cast<float>(behind) / static_cast<float>(s.points.size());
  return s;
}

// ---------------------------------------------------------------- [SECTION] distance profile

std::vector<float> distance_profile(const std::vector<ReplayFrame>& frames, const std::vector<ReplayTarget>& targets,
                                    std::size_t n) {
  std::vector<float> out;
  if (frames.empty()) return out;
  n = std::max<std::size_t>(n, 1);
  const float last = frames.back().time;
  std::vector<float> sums(n, 0.0f);
  std::vector<std::uint32_t> counts(n, 0);
  const float nf = static_cast<float>(n);
  for (const ReplayFrame& f : frames) {
    const std::optional<ReplayTarget> t = tracked_target(f, targets);
    if (!t || !usable_size(t->radius)) continue;
    // Time is scaled to n buckets over the last frame's time: n = 10, last 20 s, time 7 s gives
    // bucket 3; the last frame clamps to n − 1.
    const float b = std::fmin(f.time / std::fmax(last, 0.001f) * nf, nf - 1.0f);
    const std::size_t bucket = b > 0 ? static_cast<std::size_t>(b) : 0;  // NaN and negatives: 0
    // Distance to the tracked target in radii, averaged per bucket below.
    sums[bucket] += std::hypot(f.yaw - t->yaw, f.pitch - t->pitch) / t->radius;
    counts[bucket] += 1;
  }
  for (std::size_t i = 0; i < n; ++i)
    if (counts[i] != 0) out.push_back(sums[i] / static_cast<float>(counts[i]));
  return out;
}

}  // namespace kavix
