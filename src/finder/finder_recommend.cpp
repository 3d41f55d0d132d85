// Sections: run weights | shift | corrections | the proposal
#include "finder/finder_recommend.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "finder/finder_plan.h"
#include "games/game_table.h"

namespace kavix {
namespace {

// Flicks of a human hand stop a little short of where it meant to go; this undoes that lean.
constexpr float kLandingBias = 0.07257068f;
constexpr float kMaxErrorTerm = 0.25f;
constexpr float kMaxRunWeight = 6.0f;     // horizontal weight one run may bring to a correction
constexpr float kMaxVerticalWeight = 4.0f;
constexpr float kMaxPeakShift = 0.39f;    // log cm/360
constexpr float kEndShift = 0.21f;        // the lean toward the better end without a peak
constexpr float kCentreShare = 0.75f;     // the rest is the player's own, corrected
constexpr float kMaxProposedSens = 99.999f;  // the settings hold sensitivities below 100

// NaN goes to lo.
float clamp_to(float v, float lo, float hi) { return std::fmin(std::fmax(v, lo), hi); }

float positive_score(const FinderRun& r) { return static_cast<float>(std::max<std::int64_t>(r.score, 0)); }

// ---------------------------------------------------------------- [SECTION] run weights

// Each run from 4 on weighs its score against its kind's mean, times 0.7..1 by the run's
// cleanness: mean path efficiency for flicks, on-target share for Tracking. Warm-ups weigh 0.
std::vector<float> run_weights(const FinderState& f) {
  std::vector<float> weights(f.runs.size(), 0.0f);
  for (std::size_t k = 0; k < kFinderDrillKinds; ++k) {
    const auto kind = static_cast<FinderDrillKind>(k);
    const std::vector<std::size_t> runs = runs_of_kind(f, kind);
    if (runs.empty()) continue;
    float sum = 0.0f;
    for (const std::size_t i : runs) sum += positive_score(f.runs[i]);
    const float mean = sum / static_cast<float>(runs.size());
    if (!(mean > 0.0f)) continue;
    for (const std::size_t i : runs) {
      const FinderRun& r = f.runs[i];
      const float q = kind == FinderDrillKind::Tracking ? r.quality : r.motion.quality;
      weights[i] = (clamp_to(q, 0.0f, 1.0f) * 0.3f + 0.7f) * positive_score(r) / mean;
    }
  }
  return weights;
}

// ---------------------------------------------------------------- [SECTION] shift

struct Buckets {
  std::array<float, 3> mean = {0, 0, 0};  // faster, middle, slower
  bool all_filled = false;
};

Buckets bucket_means(const FinderState& f, const std::vector<float>& weights) {
  std::array<float, 3> sum = {0, 0, 0};
  std::array<std::size_t, 3> count = {0, 0, 0};
  if (f.runs.size() >= kFinderWarmups + 1) {
    for (std::size_t i = kFinderWarmups; i < f.runs.size(); ++i) {
      const float o = f.runs[i].offset;
      const std::size_t b = o < -0.01f ? 0 : o > 0.01f ? 2 : 1;
      sum[b] += weights[i];
      count[b] += 1;
    }
  }
  Buckets out;
  for (std::size_t b = 0; b < 3; ++b)
    out.mean[b] = count[b] > 0 ? sum[b] / static_cast<float>(count[b]) : 0.0f;
  out.all_filled = count[0] > 0 && count[1] > 0 && count[2] > 0;
  return out;
}

struct Shift {
  float log = 0;  // added to the centre
  bool peak = false;
};

// A parabola through the three bucket means at offsets -0.3, 0, +0.3: its peak when it bends
// down, else a lean toward the better end (faster wins ties).
Shift centre_shift(const Buckets& b) {
  if (!b.all_filled) return {};
  const float F = b.mean[0], M = b.mean[1], S = b.mean[2];
  const float a = (F + S - 2.0f * M) / 0.18f;
  if (a < -0.0001f) return {std::clamp(((S - F) / -0.6f) / (2.0f * a), -kMaxPeakShift, kMaxPeakShift), true};
  if (F >= M && F >= S) return {-kEndShift, false};
  if (S >= M && S >= F) return {kEndShift, false};
  return {};
}

// ---------------------------------------------------------------- [SECTION] corrections

// Vertical flicks landing further past than horizontal ones (over the flick kinds) make the
// vertical turn slower; small or thinly supported differences change nothing.
float vertical_factor(const FinderState& f) {
  float sum = 0.0f, weight = 0.0f;
  for (const FinderRun& r : f.runs) {
    if (r.kind == FinderDrillKind::Tracking || !r.motion.h_error || !r.motion.v_error) continue;
    const float w = std::fmin(r.motion.v_weight, kMaxVerticalWeight);
    sum += (*r.motion.v_error - *r.motion.h_error) * w;
    weight += w;
  }
  if (!(weight > 2.0f)) return 1.0f;
  const float dv = std::clamp(sum / weight, -0.25f, 0.25f) * 0.6f;
  return std::fabs(dv) > 0.06f ? std::exp(dv) : 1.0f;
}

}  // namespace

std::vector<std::size_t> runs_of_kind(const FinderState& f, FinderDrillKind kind) {
  std::vector<std::size_t> out;
  for (std::size_t i = kFinderWarmups; i < f.runs.size(); ++i)
    if (f.runs[i].kind == kind) out.push_back(i);
  return out;
}

std::optional<float> flick_correction(std::span<const FinderRun> runs, float ln_own_h) {
  float sum = 0.0f, weight = 0.0f;
  for (const FinderRun& r : runs) {
    if (!r.motion.h_error) continue;
    const float w = std::fmin(r.motion.h_weight, kMaxRunWeight);
    const float error = std::clamp(*r.motion.h_error + kLandingBias, -kMaxErrorTerm, kMaxErrorTerm);
    sum += (error + std::log(r.test.h) - ln_own_h) * w;
    weight += w;
  }
  if (!(weight > 1.0f)) return std::nullopt;
  return sum / weight;
}

FinderResult finder_recommend(const FinderState& f) {
  const std::vector<float> weights = run_weights(f);
  const Buckets buckets = bucket_means(f, weights);
  const Shift shift = centre_shift(buckets);
  const float own = std::log(f.own_cm.h);
  const float correction = flick_correction(f.runs, own).value_or(0.0f);

  FinderResult r;
  r.h_cm = clamp_to(std::exp(kCentreShare * (f.centre + shift.log) + (1.0f - kCentreShare) * (own + correction)),
                    6.0f, 220.0f);
  r.v_cm = clamp_to(f.own_cm.v / f.own_cm.h * r.h_cm * vertical_factor(f), 6.0f, 260.0f);
  r.faster_weight = buckets.mean[0];
  r.middle_weight = buckets.mean[1];
  r.slower_weight = buckets.mean[2];
  r.faster_cm = std::exp(f.centre - kFinderOffset);
  r.middle_cm = std::exp(f.centre);
  r.slower_cm = std::exp(f.centre + kFinderOffset);
  r.correction = correction;
  r.peak_found = shift.peak;
  return r;
}

// ---------------------------------------------------------------- [SECTION] the proposal

FinderProposal finder_proposal(const FinderResult& r, const Settings& settings) {
  const float dpc = game_row(settings.game).degrees_per_count;
  const float sens = std::round(1000.0f * 360.0f / std::fmax(r.h_cm / 2.54f * dpc * settings.dpi, 1e-6f)) / 1000.0f;
  // A very low DPI in a game of small degrees per count can ask for more than the settings hold;
  // a sensitivity of 100 or more would not survive the next start.
  return {std::fmin(sens, kMaxProposedSens), clamp_to(r.h_cm / r.v_cm, 0.3f, 3.0f)};
}

}  // namespace kavix
