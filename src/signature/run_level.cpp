// The run's level on the rank scale, from what the end of a run hands over.
//
// Click drills are judged by Fitts' throughput between kills, tracking drills by accuracy
// weighted by how hard the target's motion is, react drills by reaction time; each estimate is
// then placed on the scale through nine edges of its own. All arithmetic is in 32-bit floats.
//
// Too little data gives no level; an estimate that makes no sense (zero, negative, infinite,
// NaN) gives level 0. Nothing here reads the clock, the settings or the history.
#include <array>
#include <cmath>

#include "drill/drill_def.h"
#include "signature/run_analysis.h"

namespace kavix {

namespace {

constexpr float kTopLevel = 8.99f;

// Edges e0..e8 and the width of one level above e8 (the stored 32-bit constants).
struct RisingScale {
  std::array<float, 9> edges;
  float width_above;
};
constexpr RisingScale kClickScale = {{0.0f, 3.0f, 3.8f, 4.6f, 5.4f, 6.2f, 7.0f, 7.9f, 8.8f}, 0.9000001f};
constexpr RisingScale kTrackScale = {{0.0f, 0.9f, 1.25f, 1.6f, 2.0f, 2.45f, 2.95f, 3.5f, 4.1f}, 0.5999999f};

// Reaction time edges in ms, lower is better; above the last edge one level per 18 ms.
constexpr std::array<float, 9> kReactEdgesMs = {480.0f, 430.0f, 390.0f, 355.0f, 325.0f,
                                                300.0f, 278.0f, 258.0f, 240.0f};
constexpr float kReactMsPerLevelAbove = 18.0f;

float map_rising(float estimate, const RisingScale& scale) {
  if (!(std::isfinite(estimate) && estimate > 0.0f)) return 0.0f;
  const auto& e = scale.edges;
  for (std::size_t k = 0; k + 1 < e.size(); ++k) {
    if (estimate < e[k + 1]) return static_cast<float>(k) + (estimate - e[k]) / (e[k + 1] - e[k]);
  }
  return std::fmin(8.0f + (estimate - e[8]) / scale.width_above, kTopLevel);
}

float map_reaction(float ms) {
  const auto& r = kReactEdgesMs;
  if (!std::isfinite(ms) || ms >= r[0]) return 0.0f;
  for (std::size_t k = 0; k + 1 < r.size(); ++k) {
    if (ms > r[k + 1]) return static_cast<float>(k) + (r[k] - ms) / (r[k] - r[k + 1]);
  }
  return std::fmin(8.0f + (r[8] - ms) / kReactMsPerLevelAbove, kTopLevel);
}

std::optional<float> click_level(const RunLevelInput& in, float a) {
  if (in.kills.size() < 5) return std::nullopt;
  float prev_yaw = in.start_yaw;
  float prev_pitch = in.start_pitch;
  float prev_time = 0.0f;
  float sum = 0.0f;
  for (const KillRecord& k : in.kills) {
    const float dy = k.yaw - prev_yaw;
    const float dp = k.pitch - prev_pitch;
    const float d = std::sqrt(dy * dy + dp * dp);
    const float w = std::fmax(2.0f * k.radius, 0.0001f);
    const float id = std::log2(d / w + 1.0f);
    const float mt = std::fmax(k.time - prev_time, 0.12f);
    sum += id / mt;
    prev_yaw = k.yaw;
    prev_pitch = k.pitch;
    prev_time = k.time;
  }
  const float mean = sum / static_cast<float>(in.kills.size());
  return map_rising(mean * (a * a), kClickScale);
}

std::optional<float> track_level(const RunLevelInput& in, float a) {
  if (!(in.distance > 0.0f) || !(in.size > 0.0f)) return std::nullopt;
  const float motion = 0.35f * std::log2(in.motion_speed / (2.0f * in.size) + 1.0f) + 1.0f;
  const float estimate = motion * -std::log(1.0f - std::fmin(a, 0.995f));
  return map_rising(estimate, kTrackScale);
}

std::optional<float> react_level(const RunLevelInput& in, float a) {
  if (a <= 0.05f || in.reaction_times.size() < 4) return std::nullopt;
  float sum = 0.0f;
  for (float t : in.reaction_times) sum += t;
  const float mean = sum / static_cast<float>(in.reaction_times.size());
  return map_reaction(mean * 1000.0f / (a * a));
}

}  // namespace

std::optional<float> run_level(const RunLevelInput& in) {
  // fmax/fmin skip NaN, so an unreadable accuracy counts as 0.
  const float a = std::fmin(std::fmax(in.accuracy, 0.0f), 1.0f);
  switch (static_cast<Mode>(in.mode)) {
    case Mode::Click: return click_level(in, a);
    case Mode::Track: return track_level(in, a);
    case Mode::React: return react_level(in, a);
  }
  return std::nullopt;
}

}  // namespace kavix
