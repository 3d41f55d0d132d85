/*
 * Builds a player's Signature from stored runs: per-feature quantiles over all counted runs and
 * per-skill medians, scaled through kFeatureRanges. aggregate_signature does this from raw
 * RunRecords; aggregate_signature_from_index reads the same statistics from a RunIndex's values by
 * rank. Both pass the result through an encode/decode round trip before returning it.
 */
#include "signature/signature.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "signature/feature_stats.h"
#include "signature/signature_code.h"
#include "store/feature_range.h"

namespace kavix {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

constexpr std::array<std::string_view, kSignatureSkillCount> kSkillNames = {
    "Clicking", "Tracking", "Switching", "Reaction", "Precision", "Movement"};

// What the player's own code says is what everyone sees, so the signature is kept in its decoded
// form.
Signature as_decoded(const Signature& sig) {
  // When decoding fails, the signature is returned as computed, without the round trip.
  if (auto decoded = decode_signature(encode_signature(sig))) return *decoded;
  return sig;
}

}  // namespace

std::optional<std::size_t> signature_skill_index(std::string_view skill) {
  // The six names begin with six different letters: the first one picks the only candidate.
  std::size_t s = kSkillNames.size();
  // An empty name maps to '\0' and takes the default branch, so front() is never called on it.
  switch (skill.empty() ? '\0' : skill.front()) {
    case 'C': s = 0; break;
    case 'T': s = 1; break;
    case 'S': s = 2; break;
    case 'R': s = 3; break;
    case 'P': s = 4; break;
    case 'M': s = 5; break;
    default: return std::nullopt;
  }
  // The first letter only picks a candidate: "Click" picks index 0 but fails this full comparison
  // and gives no skill.
  if (skill == kSkillNames[s]) return s;
  return std::nullopt;
}

Signature aggregate_signature(std::span<const RunRecord> runs) {
  Signature sig;
  std::array<std::vector<float>, kAimFeatureCount> global;
  for (auto& list : global) list.reserve(runs.size());
  std::array<std::array<std::vector<float>, kAimFeatureCount>, kSignatureSkillCount> by_skill;

  for (const RunRecord& run : runs) {
    // A run whose features are all missing (an infinite one is not missing) is not counted.
    if (!has_any_feature(run.features)) continue;
    ++sig.run_count;
    const std::optional<std::size_t> skill = signature_skill_index(run.skill);
    if (skill) ++sig.skills[*skill].runs;
    for (std::size_t i = 0; i < kAimFeatureCount; ++i) {
      const float v = run.features.*kAimFeatureMembers[i];
      // NaN and infinite values count the run but add nothing to either list for this feature.
      if (!std::isfinite(v)) continue;
      // Values are stored after scaling, so the quantiles and medians are in scaled units: log
      // units for log ranges.
      const float scaled = scaled_feature_value(kFeatureRanges[i], v);
      global[i].push_back(scaled);
      if (skill) by_skill[*skill][i].push_back(scaled);
    }
  }

  for (std::size_t i = 0; i < kAimFeatureCount; ++i) {
    // Counts saturate at UINT32_MAX rather than wrapping.
    sig.counts[i] = static_cast<std::uint32_t>(std::min<std::size_t>(global[i].size(), UINT32_MAX));
    // quantiles_of drops NaN and reorders global[i] in place; an empty list yields all-NaN
    // quantiles.
    quantiles_of(global[i], kSignatureQuantiles, sig.quantiles[i]);
  }
  for (std::size_t s = 0; s < kSignatureSkillCount; ++s) {
    // A skill with no values for a feature gets a NaN median.
    for (std::size_t i = 0; i < kAimFeatureCount; ++i) sig.skills[s].medians[i] = median_of(by_skill[s][i]);
  }

  return as_decoded(sig);
}

Signature aggregate_signature_from_index(const RunIndex& index) {
  Signature sig;
  sig.run_count = index.features.runs;
  for (std::size_t i = 0; i < kAimFeatureCount; ++i) {
    const OrderedValues& values = index.features.values[i];
    sig.counts[i] = static_cast<std::uint32_t>(std::min<std::size_t>(values.size(), UINT32_MAX));
    // Pre-filled with NaN so an empty feature matches what quantiles_of gives on an empty list.
    sig.quantiles[i].fill(kNaN);
    if (values.empty()) continue;
    for (std::size_t k = 0; k < kSignatureQuantileCount; ++k) {
      const QuantilePlace p = quantile_place(values.size(), kSignatureQuantiles[k]);
      // Each quantile reads its two neighbouring ranks straight from values.at, so no selection is
      // needed here.
      sig.quantiles[i][k] = interpolate_quantile(p, values.at(p.low), values.at(p.high));
    }
  }
  for (std::size_t s = 0; s < kSignatureSkillCount; ++s) {
    SignatureSkill& skill = sig.skills[s];
    skill.medians.fill(kNaN);
    const SkillRuns* runs = find_skill_runs(index, kSkillNames[s]);
    // A skill absent from the index keeps its default run count and all-NaN medians.
    if (runs == nullptr) continue;
    skill.runs = runs->features.runs;
    for (std::size_t i = 0; i < kAimFeatureCount; ++i) {
      const OrderedValues& values = runs->features.values[i];
      if (!values.empty())
        skill.medians[i] = median_at(values.size(), [&](std::size_t rank) { return values.at(rank); });
    }
  }
  return as_decoded(sig);
}

}  // namespace kavix
