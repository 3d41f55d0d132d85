/*
 * Scores one run against a signature in two stages. First it averages the squared distances of the
 * run's features from the owner's centre, each measured in the owner's spread and capped at 9, and
 * turns that mean into a percentage along a logistic curve. Then the script signs, and after them
 * the checks for too little data, can replace the verdict. It reads only the signature's counts,
 * quantiles and skill medians, and keeps no state between calls.
 */
#include "signature/signature_match.h"

#include <cmath>
#include <limits>

#include "store/feature_range.h"

namespace kavix {
namespace {

constexpr std::uint32_t kMinFeatureCount = 3;  // runs a feature needs in the signature
constexpr std::uint32_t kMinSkillRuns = 3;     // runs a skill needs for its own centre
// kMinCompared is checked against out.compared and kMinSignatureRuns against sig.run_count, both
// only after the script signs.
constexpr std::uint64_t kMinCompared = 3;
constexpr std::uint32_t kMinSignatureRuns = 5;
constexpr float kMatchFrom = 60;
constexpr float kScriptedCap = 8;

// Index of a quantile in kSignatureQuantiles.
constexpr std::size_t kQ10 = 0, kQ50 = 2, kQ90 = 4;

struct ScriptSign {
  std::size_t feature;
  float below;  // raw value
};
// Each entry is an index into kAimFeatureMembers and a bound tested on the raw run value, not on
// the scaled one.
constexpr ScriptSign kScriptSigns[] = {{0, 90.0f}, {1, 8.0f}, {7, 0.05f}, {10, 0.02f}};

}  // namespace

SignatureMatch match_signature(const Signature& sig, const AimFeatures& run, std::string_view skill) {
  const std::optional<std::size_t> skill_index = signature_skill_index(skill);
  SignatureMatch out;
  float sum = 0;
  for (std::size_t i = 0; i < kAimFeatureCount; ++i) {
    const float raw = run.*kAimFeatureMembers[i];
    if (!std::isfinite(raw) || sig.counts[i] < kMinFeatureCount) continue;
    const FeatureRange& row = kFeatureRanges[i];
    const float x = scaled_feature_value(row, raw);
    // The whole-history median, which a skill's own median replaces only when that skill has
    // enough runs and a finite median for this feature.
    float centre = sig.quantiles[i][kQ50];
    if (skill_index) {
      const SignatureSkill& s = sig.skills[*skill_index];
      if (s.runs >= kMinSkillRuns && std::isfinite(s.medians[i])) centre = s.medians[i];
    }
    // 2.563 is the width of the 0.1 to 0.9 quantile band of a normal distribution in standard
    // deviations, so this estimates one deviation.
    const float spread = (sig.quantiles[i][kQ90] - sig.quantiles[i][kQ10]) / 2.563f;
    // The floor keeps a signature whose q90 equals q10 from dividing by zero: sigma becomes 0.2 ×
    // scale.
    const float sigma = std::fmin(std::fmax(spread, 0.2f * row.scale), 1.2f * row.scale);
    const float z = (x - centre) / sigma;
    const float z2 = z * z;
    // A NaN distance counts as the worst case, the same 9 as any far value.
    sum += std::isnan(z2) ? 9.0f : std::fmin(z2, 9.0f);
    ++out.compared;
  }

  if (out.compared > 0) {
    const float m = sum / static_cast<float>(out.compared);
    // Worked: a mean of 3.5 gives 50; a mean of 0 gives about 98.9; a mean of 9 gives about 0.08,
    // clamped to 1. The 60 needed for a match takes a mean of about 3.19.
    const float score = 100.0f / (1.0f + std::exp(1.3f * (m - 3.5f)));
    out.score = std::fmin(std::fmax(score, 1.0f), 99.0f);
  }

  int signs = 0;
  for (const ScriptSign& sign : kScriptSigns) {
    const float raw = run.*kAimFeatureMembers[sign.feature];
    if (std::isfinite(raw) && raw < sign.below) ++signs;
  }
  if (signs >= 2) {
    out.verdict = MatchVerdict::LooksScripted;
    out.score = std::fmin(out.score, kScriptedCap);
  } else if (out.compared < kMinCompared || sig.run_count < kMinSignatureRuns) {
    out.verdict = MatchVerdict::NotEnough;
    out.score = std::numeric_limits<float>::quiet_NaN();
  } else {
    out.verdict = out.score >= kMatchFrom ? MatchVerdict::Match : MatchVerdict::NoMatch;
  }
  return out;
}

std::string_view match_verdict_label(MatchVerdict verdict) {
  switch (verdict) {
    case MatchVerdict::Match: return "match";
    case MatchVerdict::NoMatch: return "no match";
    case MatchVerdict::LooksScripted: return "looks scripted";
    case MatchVerdict::NotEnough: return "not enough to go on";
  }
  // Only reached by a value outside the four enumerators.
  return "";
}

}  // namespace kavix
