// Sections: the gate | flicks | tracking | paths and rates
#include "finder/motion_analysis.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "drill/run_geometry.h"

namespace kavix {
namespace {

// Start value both for the previous kill time, so the first window begins at the start of the
// trace, and for the best correlation, so any lag's sum replaces it.
constexpr float kLowest = std::numeric_limits<float>::lowest();
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kFlickStep = 0.004f;    // s between resampled flick points
constexpr float kTrackStep = 0.01f;     // s between resampled tracking points
// Lags 0..25 steps search aim trailing the target by up to 0.25 s.
constexpr int kMaxLag = 25;             // tracking lag search, steps of kTrackStep
// (4 degrees per second)² in radians: a target slower than this on an axis tells nothing.
constexpr float kMinTargetSpeedSquared = 0.004873879f;

// Centred moving average over at most five raw values, truncated at both ends.
std::vector<float> smooth_speeds(const std::vector<float>& raw) {
  // Example with 6 values: out[0] averages raw[0..2], out[2] raw[0..4], out[5] raw[3..5]. An empty
  // input leaves last at -1, so the loop does not run and the result is empty.
  std::vector<float> out(raw.size());
  const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(raw.size()) - 1;
  for (std::ptrdiff_t i = 0; i <= last; ++i) {
    const std::ptrdiff_t lo = std::max<std::ptrdiff_t>(i - 2, 0), hi = std::min(i + 2, last);
    float sum = 0.0f;
    for (std::ptrdiff_t k = lo; k <= hi; ++k) sum += raw[static_cast<std::size_t>(k)];
    out[static_cast<std::size_t>(i)] = sum / static_cast<float>(hi - lo + 1);
  }
  return out;
}

struct AxisFlick {
  float offset;   // target offset from the flick start on this axis (signed)
  float landing;  // where the flick landed on this axis
};

// One axis of a flick: over or short, and its weighted log landing ratio.
void add_axis(const AxisFlick& a, float radius, float near_limit, std::uint32_t& over, std::uint32_t& short_count,
              float& sum, float& weight) {
  // Axes whose target is nearer than near_limit are skipped. Landings under a quarter of the
  // offset, on the wrong side or NaN are also skipped; the negated comparisons reject NaN as well.
  const float dist = std::fabs(a.offset);
  if (!(dist >= near_limit)) return;
  const float ratio = a.landing / a.offset;
  if (!(ratio >= 0.25f)) return;
  // Over means landing past the target's far edge. Example: offset 0.1, radius 0.01, landing 0.115
  // gives ratio 1.15 > 1.1, so it is over. A landing inside the target counts neither way but
  // still enters the mean.
  if (ratio > 1.0f + radius / dist) over += 1;
  else if (ratio < 1.0f - radius / dist) short_count += 1;
  // A 10° offset weighs 1, and the weight is clamped between 3° (0.3) and 15° (1.5). In the
  // example above w = 0.573 and log 1.15 = 0.140, adding 0.080 to the sum.
  const float w = std::clamp(dist * kDegreesPerRadian / 10.0f, 0.3f, 1.5f);
  // Ratios beyond about 2.01 or below about 0.50 are capped at ±0.7 so one wild flick cannot
  // dominate the mean.
  sum += std::clamp(std::log(ratio), -0.7f, 0.7f) * w;
  weight += w;
}

MotionStats analyse_flick_run(const DrillDef& def, std::span<const AimSample> samples,
                              std::span<const KillRecord> kills) {
  MotionStats stats;
  std::array<float, 2> sums = {0.0f, 0.0f};
  std::vector<float> efficiencies;
  float previous = kLowest;
  // The trace and the kills are in time order, so each window's samples lie after the last
  // one's: only that stretch is searched.
  std::size_t from = 0;
  for (const KillRecord& kill : kills) {
    while (from < samples.size() && samples[from].time <= previous) ++from;
    std::size_t to = from;
    while (to < samples.size() && samples[to].time <= kill.time + 0.0001f) ++to;
    const std::vector<AimSample> window = samples_in_window(samples.subspan(from, to - from), previous, kill);
    // Updated even when the window is too short to analyse, so its samples are never reused for
    // the next kill.
    previous = kill.time;
    // Targets under 0.3 in size, such as the 0.2 micro-adjust drill, count as micro and get the
    // tighter near limit.
    if (window.size() >= 3) analyse_flicks(window, def.size < 0.3f, stats, sums, efficiencies);
  }
  finish_flick_stats(stats, sums, efficiencies);
  return stats;
}

// Lagged aim speed over target speed on one axis; none when the target hardly moves on it.
std::optional<float> axis_speed_ratio(const std::vector<float>& aim, const std::vector<float>& target, std::size_t n) {
  float energy = 0.0f;
  for (const float v : target) energy += v * v;
  // The energy divided by n is the mean squared target speed; if it falls below (4°/s)², the axis
  // tells nothing.
  if (energy * kTrackStep / (static_cast<float>(n) * kTrackStep) < kMinTargetSpeedSquared) return std::nullopt;
  const std::size_t count = target.size();
  float best = kLowest;
  std::size_t best_lag = 0;
  for (std::size_t lag = 0; lag <= static_cast<std::size_t>(kMaxLag); ++lag) {
    float c = 0.0f;
    // aim[k + lag] pairs each target step with the aim lag steps later.
    for (std::size_t k = 0; k + lag < count; ++k) c += aim[k + lag] * target[k];
    if (c > best) {
      best = c;
      best_lag = lag;
    }
  }
  float s = 0.0f;
  for (std::size_t k = 0; k + best_lag < count; ++k) s += target[k] * target[k];
  if (!(best > 0.0f) || !(s > 0.0f)) return std::nullopt;
  // Correlation at the best lag over the target energy on the same span is the slope of lagged aim
  // on target. Aim that copies the target 0.05 s late finds lag 5 and gives 1, and aim at 1.2
  // times the speed gives 1.2.
  return best / s;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] the gate

std::optional<MotionStats> analyse_motion(const DrillDef& def, std::span<const AimSample> samples,
                                          std::span<const KillRecord> kills, float run_quality) {
  // A positive or NaN strafe value fails the first test, so both skip the analysis.
  if (!(def.strafe <= 0.0f) || def.cover || def.jump || def.crouch) return std::nullopt;
  if (def.mode == Mode::Track) {
    if (def.targets != 1 || def.decoys != 0 || def.motion.kind == MotionKind::None) return std::nullopt;
    return analyse_tracking(samples, run_quality);
  }
  if (def.motion.kind != MotionKind::None) return std::nullopt;
  return analyse_flick_run(def, samples, kills);
}

// ---------------------------------------------------------------- [SECTION] flicks

void analyse_flicks(std::span<const AimSample> window, bool micro, MotionStats& stats, std::array<float, 2>& sums,
                    std::vector<float>& efficiencies) {
  if (window.empty()) return;
  const AimSample& s0 = window.front();
  // The target's offset from the first view; yaw is wrapped so a target across the ±π seam reads
  // as the short way round.
  const float dx = wrap_half_turn(s0.target_yaw - s0.view_yaw);
  const float dy = s0.target_pitch - s0.view_pitch;
  const float radius = s0.target_radius;

  std::vector<PathPoint> path;
  path.reserve(window.size());
  for (const AimSample& s : window)
    path.push_back({s.time, wrap_half_turn(s.view_yaw - s0.view_yaw), s.view_pitch - s0.view_pitch});
  const std::vector<PathXY> points = resample_path(path, kFlickStep);
  // At 0.004 s steps, 6 points span 20 ms.
  if (points.size() < 6) return;

  const std::vector<float> smoothed = smooth_speeds(step_speeds(points));
  float peak = 0.0f;
  std::size_t peak_at = 0;
  for (std::size_t i = 0; i < smoothed.size(); ++i) {
    if (smoothed[i] > peak) {
      peak = smoothed[i];
      peak_at = i;
    }
  }
  // A peak under 0.2 rad/s (about 11.5°/s) is no flick.
  if (peak < 0.2f) return;

  PathXY landing = points.back();
  for (std::size_t k = peak_at; k < smoothed.size(); ++k) {
    if (smoothed[k] < 0.2f * peak) {
      // Speed k spans points k and k + 1, so the point after the slowing step is the landing;
      // without a slowdown the window's end is used.
      landing = points[k + 1];
      break;
    }
  }

  // Example: a radius of 0.01 gives a limit of 0.025 rad, or 0.016 for micro; the floor keeps tiny
  // targets at 0.012 rad or more.
  const float near_limit = std::fmax((micro ? 1.6f : 2.5f) * radius, 0.012f);
  add_axis({dx, landing.x}, radius, near_limit, stats.h_over, stats.h_short, sums[0], stats.h_weight);
  add_axis({dy, landing.y}, radius, near_limit, stats.v_over, stats.v_short, sums[1], stats.v_weight);

  float travelled = 0.0f;
  for (std::size_t i = 1; i < points.size(); ++i)
    travelled += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
  const float straight = std::hypot(points.back().x, points.back().y);
  // Straight distance to the window's end over the path length, capped at 1; a still view under
  // 0.0001 rad adds nothing.
  if (travelled > 0.0001f) efficiencies.push_back(std::fmin(straight / travelled, 1.0f));
}

void finish_flick_stats(MotionStats& stats, const std::array<float, 2>& sums, const std::vector<float>& efficiencies) {
  // An axis with no weight keeps the default error of its MotionStats.
  if (stats.h_weight > 0.0f) stats.h_error = sums[0] / stats.h_weight;
  if (stats.v_weight > 0.0f) stats.v_error = sums[1] / stats.v_weight;
  stats.quality_count = static_cast<std::uint32_t>(efficiencies.size());
  if (!efficiencies.empty()) {
    float sum = 0.0f;
    for (const float e : efficiencies) sum += e;
    stats.quality = sum / static_cast<float>(efficiencies.size());
  }
}

// ---------------------------------------------------------------- [SECTION] tracking

MotionStats analyse_tracking(std::span<const AimSample> samples, float run_quality) {
  MotionStats stats;
  // Quality is set before either early return, so a short trace still carries it.
  stats.quality = run_quality;
  const std::vector<const AimSample*> live = live_target_samples(samples);
  if (live.size() < 20) return stats;

  const AimSample& b = *live.front();
  std::vector<PathPoint> aim_path, target_path;
  aim_path.reserve(live.size());
  target_path.reserve(live.size());
  for (const AimSample* s : live) {
    // Both paths start from the first live view, so aim and target share one origin.
    aim_path.push_back({s->time, wrap_half_turn(s->view_yaw - b.view_yaw), s->view_pitch - b.view_pitch});
    target_path.push_back({s->time, wrap_half_turn(s->target_yaw - b.view_yaw), s->target_pitch - b.view_pitch});
  }
  std::vector<PathXY> aim = resample_path(aim_path, kTrackStep);
  std::vector<PathXY> target = resample_path(target_path, kTrackStep);
  const std::size_t n = std::min(aim.size(), target.size());
  // Under 60 points at 0.01 s is less than 0.6 s of resampled trace.
  if (n < 60) return stats;
  aim.resize(n);
  target.resize(n);

  for (int axis = 0; axis < 2; ++axis) {
    const std::optional<float> ratio = axis_speed_ratio(axis_step_rates(aim, axis, kTrackStep),
                                                        axis_step_rates(target, axis, kTrackStep), n);
    if (!ratio) continue;
    // One run yields one verdict per axis: over above 1.05, short below 0.95, neither inside that
    // band.
    std::uint32_t over = *ratio > 1.05f ? 1 : 0;
    std::uint32_t short_count = over == 0 && *ratio < 0.95f ? 1 : 0;
    // Clamping ±0.5 caps ratios outside about 0.61..1.65.
    const float error = std::clamp(std::log(*ratio), -0.5f, 0.5f);
    if (axis == 0) {
      stats.h_speed_ratio = ratio;
      stats.h_over = over;
      stats.h_short = short_count;
      stats.h_error = error;
      // A fixed weight per analysed axis; an axis skipped above keeps all its defaults.
      stats.h_weight = 2.5f;
    } else {
      stats.v_speed_ratio = ratio;
      stats.v_over = over;
      stats.v_short = short_count;
      stats.v_error = error;
      stats.v_weight = 2.5f;
    }
  }
  return stats;
}

// ---------------------------------------------------------------- [SECTION] paths and rates

std::vector<PathXY> resample_path(std::span<const PathPoint> points, float step) {
  std::vector<PathXY> out;
  if (points.size() < 2 || !(step > 0.0f)) return out;
  const std::size_t count = points.size();
  const float end = points.back().time;
  std::size_t i = 0;
  for (float t = points.front().time; t <= end;) {
    while (i + 1 < count - 1 && t > points[i + 1].time) ++i;
    const PathPoint& a = points[i];
    const PathPoint& b = points[i + 1];
    const float u = b.time > a.time ? std::clamp((t - a.time) / (b.time - a.time), 0.0f, 1.0f) : 0.0f;
    // A zero-length segment uses u = 0, and times past b clamp to b. Since t accumulates, the last
    // output lies within a step before the end time.
    out.push_back({a.x + u * (b.x - a.x), a.y + u * (b.y - a.y)});
    const float next = t + step;
    if (next == t) break;  // times this large no longer advance by a step
    t = next;
  }
  return out;
}

std::vector<float> step_speeds(std::span<const PathXY> points) {
  std::vector<float> out;
  if (points.size() < 2) return out;
  out.reserve(points.size() - 1);
  for (std::size_t i = 1; i < points.size(); ++i)
    out.push_back(std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y) / kFlickStep);
  return out;
}

std::vector<float> axis_step_rates(std::span<const PathXY> points, int axis, float step) {
  std::vector<float> out;
  if (points.size() < 2) return out;
  out.reserve(points.size() - 1);
  for (std::size_t i = 1; i < points.size(); ++i) {
    const float d = axis == 0 ? points[i].x - points[i - 1].x : points[i].y - points[i - 1].y;
    out.push_back(d / step);
  }
  return out;
}

std::vector<AimSample> samples_in_window(std::span<const AimSample> samples, float bound, const KillRecord& kill) {
  std::vector<AimSample> out;
  for (const AimSample& s : samples) {
    if (!(s.time > bound) || !(s.time <= kill.time + 0.0001f)) continue;
    AimSample c = s;
    // The copy carries the killed target, so the flick is measured to what was hit whatever the
    // sample recorded.
    c.target_yaw = kill.yaw;
    c.target_pitch = kill.pitch;
    c.target_radius = kill.radius;
    out.push_back(c);
  }
  return out;
}

std::vector<const AimSample*> live_target_samples(std::span<const AimSample> samples) {
  std::vector<const AimSample*> out;
  for (const AimSample& s : samples)
    if (s.time > 0.6f && s.target_serial != 0) out.push_back(&s);
  return out;
}

}  // namespace kavix
