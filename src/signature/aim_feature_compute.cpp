// The eleven aim features of a finished run, from its replay samples, its shots and, in react
// drills, its reaction times.
//
// Sections:
//   aim speed      speed of the view at every sample over the last 16 ms
//   flicks         one flick per qualifying hit: restart, shape, straightness, overshoot,
//                  settle, peak speed (features 0-6 and 10)
//   hand shake     240 Hz resampling and a 9-point smoothing residual (feature 7)
//   tracking       lead and distance on the tracked target (features 8 and 9)
//
// Angles are view angles in radians used as a plane vector (yaw x, pitch y), distances the plain
// Euclidean length with no pitch correction and no yaw wrapping; times are the run clock. A
// value that cannot be measured stays NaN; only finite values ever join a list, so nothing NaN
// is ordered. Pure; 32-bit floats throughout; allocates temporary lists only.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "signature/feature_stats.h"
#include "signature/run_analysis.h"

namespace kavix {

namespace {

constexpr float kDegPerRad = 57.29578f;
constexpr std::size_t kMinSamples = 30;     // below this the run gives no features at all
constexpr std::size_t kMinFlickValues = 5;  // restarts, flicks, settle times
constexpr std::size_t kMinReadings = 60;    // hand-shake, lead and distance readings
constexpr float kSpeedSpan = 0.016f;        // s: the aim speed looks this far back
constexpr float kOnsetSpeed = 30.0f;        // deg/s: a flick has started
constexpr float kMinFlickTime = 0.03f;      // s from onset to click
constexpr float kResampleHz = 240.0f;
// A replay longer than an hour is not a run the program records; its hand shake is not measured
// rather than resampled into millions of points.
constexpr float kMaxShakeSpan = 3600.0f;    // s

float distance(float ax, float ay, float bx, float by) {
  const float dx = ax - bx;
  const float dy = ay - by;
  return std::sqrt(dx * dx + dy * dy);
}

void push_finite(std::vector<float>& list, float v) {
  if (std::isfinite(v)) list.push_back(v);
}

// ---------------------------------------------------------------- [SECTION] aim speed

std::vector<float> aim_speeds(const std::vector<FeatureSample>& s) {
  std::vector<float> speeds(s.size(), 0.0f);
  std::size_t k = 0;  // newest sample at least kSpeedSpan older than i; 0 when there is none
  for (std::size_t i = 1; i < s.size(); ++i) {
    while (k + 1 < i && s[i].time - s[k + 1].time >= kSpeedSpan) ++k;
    const float dt = s[i].time - s[k].time;
    speeds[i] = kDegPerRad * distance(s[i].aim_x, s[i].aim_y, s[k].aim_x, s[k].aim_y) / std::fmax(dt, 0.001f);
  }
  return speeds;
}

// ---------------------------------------------------------------- [SECTION] flicks

struct FlickLists {
  std::vector<float> restarts;        // ms
  std::vector<float> shapes;          // 0..1
  std::vector<float> straightness;    // 0..1
  std::vector<float> peak_per_degree; // deg/s per degree
  std::vector<float> settles;         // ms
  std::size_t flicks = 0;
  std::size_t overshoots = 0;
};

// Number of samples whose time is at most t.
std::size_t samples_up_to(const std::vector<FeatureSample>& s, float t) {
  return static_cast<std::size_t>(
      std::upper_bound(s.begin(), s.end(), t, [](float v, const FeatureSample& x) { return v < x.time; }) - s.begin());
}

void analyse_flick(const std::vector<FeatureSample>& s, const std::vector<float>& speed, const FeatureShot& shot,
                   float previous_shot_time, bool first_shot, FlickLists& out) {
  const float amplitude = distance(shot.start_x, shot.start_y, shot.target_x, shot.target_y);
  if (shot.hit != 1 || !(amplitude >= 3.0f * shot.target_radius)) return;
  const float p = previous_shot_time;
  const float d = shot.time;
  const std::size_t i = samples_up_to(s, p);
  const std::size_t j = samples_up_to(s, d);
  if (j < i + 4) return;

  std::size_t k = i;
  while (k < j && !(speed[k] >= kOnsetSpeed)) ++k;
  if (k == j) return;
  const float onset = s[k].time;
  if (d - onset < kMinFlickTime) return;

  if (!first_shot) push_finite(out.restarts, (onset - p) * 1000.0f);

  std::size_t peak = k;
  for (std::size_t m = k + 1; m < j; ++m) {
    if (speed[m] >= speed[peak]) peak = m;  // the later sample wins a tie
  }
  push_finite(out.shapes, std::fmin(std::fmax((s[peak].time - onset) / (d - onset), 0.0f), 1.0f));
  push_finite(out.peak_per_degree, speed[peak] / (amplitude * kDegPerRad));

  const float ux = (shot.target_x - shot.start_x) / amplitude;
  const float uy = (shot.target_y - shot.start_y) / amplitude;
  float path = 0.0f;
  bool settled = false;
  float settle_start = 0.0f;
  float furthest = 0.0f;
  for (std::size_t m = k; m < j; ++m) {
    if (m > k) path += distance(s[m - 1].aim_x, s[m - 1].aim_y, s[m].aim_x, s[m].aim_y);
    if (!settled && distance(s[m].aim_x, s[m].aim_y, shot.target_x, shot.target_y) < 2.0f * shot.target_radius) {
      settled = true;
      settle_start = s[m].time;
    }
    const float progress = ((s[m].aim_x - shot.start_x) * ux + (s[m].aim_y - shot.start_y) * uy) / amplitude;
    if (progress > furthest) furthest = progress;  // a NaN progress never compares greater
  }
  push_finite(out.straightness, std::fmin(amplitude / std::fmax(path, 0.000001f), 1.0f));
  ++out.flicks;
  if (furthest > 1.0f + 0.5f * shot.target_radius / amplitude) ++out.overshoots;
  if (settled) push_finite(out.settles, std::fmax((d - settle_start) * 1000.0f, 1.0f));
}

FlickLists analyse_flicks(const std::vector<FeatureSample>& s, const std::vector<float>& speed,
                          const std::vector<FeatureShot>& shots) {
  FlickLists out;
  float previous = s.front().time;
  for (std::size_t n = 0; n < shots.size(); ++n) {
    analyse_flick(s, speed, shots[n], previous, n == 0, out);
    previous = shots[n].time;
  }
  return out;
}

// ---------------------------------------------------------------- [SECTION] hand shake

struct Point {
  float x = 0.0f;
  float y = 0.0f;
};

float hand_shake(const std::vector<FeatureSample>& s) {
  const std::size_t n = s.size();
  const float span = s.back().time - s.front().time;
  if (!(span > 0.0f && span <= kMaxShakeSpan)) return kMissingFeature;
  const auto count = static_cast<std::size_t>(span * kResampleHz);  // truncated
  if (count <= 40) return kMissingFeature;

  std::vector<Point> points(count);
  std::size_t g = 0;
  for (std::size_t r = 0; r < count; ++r) {
    const float instant = s.front().time + static_cast<float>(r) / kResampleHz;
    while (g + 2 < n && instant >= s[g + 1].time) ++g;
    const float gap = std::fmax(s[g + 1].time - s[g].time, 0.000001f);
    const float w = std::fmin(std::fmax((instant - s[g].time) / gap, 0.0f), 1.0f);
    points[r] = {s[g].aim_x + (s[g + 1].aim_x - s[g].aim_x) * w, s[g].aim_y + (s[g + 1].aim_y - s[g].aim_y) * w};
  }

  // Quadratic Savitzky-Golay smoothing over 9 points; the weights sum to 231.
  constexpr float kWeights[9] = {-21.0f, 14.0f, 39.0f, 54.0f, 59.0f, 54.0f, 39.0f, 14.0f, -21.0f};
  float sum_squares = 0.0f;
  std::size_t readings = 0;
  for (std::size_t c = 4; c + 5 <= count; ++c) {
    const float speed = kDegPerRad * 30.0f * distance(points[c + 4].x, points[c + 4].y, points[c - 4].x, points[c - 4].y);
    if (!(speed >= 0.5f && speed < 20.0f)) continue;
    float rx = 0.0f;
    float ry = 0.0f;
    for (std::size_t j = 0; j < 9; ++j) {
      rx += kWeights[j] * (points[c + j - 4].x - points[c].x);
      ry += kWeights[j] * (points[c + j - 4].y - points[c].y);
    }
    const float reading = kDegPerRad * 60.0f * std::sqrt((rx / 231.0f) * (rx / 231.0f) + (ry / 231.0f) * (ry / 231.0f));
    if (!std::isfinite(reading)) continue;
    sum_squares += reading * reading;
    ++readings;
  }
  if (readings < kMinReadings) return kMissingFeature;
  return std::sqrt(sum_squares / static_cast<float>(readings));
}

// ---------------------------------------------------------------- [SECTION] tracking

void measure_tracking(const std::vector<FeatureSample>& s, AimFeatures& f) {
  std::vector<float> leads;
  std::vector<float> distances;
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i].has_target != 1 || s[i - 1].has_target != 1) continue;
    const float ex = s[i].aim_x - s[i].target_x;
    const float ey = s[i].aim_y - s[i].target_y;
    push_finite(distances, std::sqrt(ex * ex + ey * ey) / std::fmax(s[i].target_radius, 0.00001f));
    const float dt = std::fmax(s[i].time - s[i - 1].time, 0.0001f);
    const float vx = (s[i].target_x - s[i - 1].target_x) / dt;
    const float vy = (s[i].target_y - s[i - 1].target_y) / dt;
    const float v2 = vx * vx + vy * vy;
    if (!(std::sqrt(v2) * kDegPerRad >= 5.0f)) continue;
    const float lead = (ex * vx + ey * vy) / v2 * 1000.0f;
    if (std::isfinite(lead)) leads.push_back(std::fmin(std::fmax(lead, -300.0f), 300.0f));
  }
  if (leads.size() >= kMinReadings) f.track_lead_ms = median_of(leads);
  if (distances.size() >= kMinReadings) f.track_offset_radii = std::fmax(median_of(distances), 0.021f);
}

}  // namespace

AimFeatures compute_aim_features(const std::vector<FeatureSample>& samples, const std::vector<FeatureShot>& shots,
                                 const std::optional<std::vector<float>>& reaction_times, bool tracking) {
  AimFeatures f;
  if (samples.size() < kMinSamples) return f;

  const std::vector<float> speed = aim_speeds(samples);
  FlickLists flicks = analyse_flicks(samples, speed, shots);

  std::vector<float> restart_source;
  if (reaction_times) {
    for (float t : *reaction_times) {
      const float ms = t * 1000.0f;
      if (ms > 0.0f && std::isfinite(ms)) restart_source.push_back(ms);
    }
  } else {
    restart_source = std::move(flicks.restarts);
  }
  if (restart_source.size() >= kMinFlickValues) {
    f.restart_ms = median_of(restart_source);
    f.restart_spread_ms = std::fmax(interquartile_range(restart_source), 1.0f);
  }

  if (flicks.flicks >= kMinFlickValues) {
    f.flick_shape = median_of(flicks.shapes);
    f.straightness = median_of(flicks.straightness);
    f.overshoot_share = static_cast<float>(flicks.overshoots) / static_cast<float>(flicks.flicks);
    f.peak_speed_per_degree = median_of(flicks.peak_per_degree);
    f.flick_shape_spread = interquartile_range(flicks.shapes);
  }
  if (flicks.settles.size() >= kMinFlickValues) f.settle_ms = median_of(flicks.settles);

  f.hand_shake_arcmin = hand_shake(samples);
  if (tracking) measure_tracking(samples, f);
  return f;
}

}  // namespace kavix
