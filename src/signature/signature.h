#pragma once
// The player's aim signature: a fixed-size summary of the aim features of every stored run.
//
// For each feature: how many runs measured it and five quantiles of its values; for each of the
// six built-in skills: how many runs it has and the median of every feature over them. Values
// are on the feature's scale (store/feature_range.h), clamped to it. A Signature is a plain value of
// 139 32-bit words, copied and never shared; its text form is the signature code
// (signature_code.h).
//
// This module builds the aggregate, from the runs or from their index; it keeps no cache (the
// Signature page does) and does not match runs against it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "store/aim_features.h"
#include "store/run_index.h"
#include "store/run_record.h"

namespace kavix {

inline constexpr std::size_t kSignatureSkillCount = 6;  // Clicking .. Movement
inline constexpr std::size_t kSignatureQuantileCount = 5;
inline constexpr std::array<float, kSignatureQuantileCount> kSignatureQuantiles = {0.1f, 0.25f, 0.5f, 0.75f, 0.9f};

struct SignatureSkill {
  std::uint32_t runs = 0;                         // counted runs of the skill
  std::array<float, kAimFeatureCount> medians{};  // median scaled value per feature; NaN without one
};

// Per feature: its five quantiles 0.1, 0.25, 0.5, 0.75, 0.9.
using SignatureQuantiles = std::array<std::array<float, kSignatureQuantileCount>, kAimFeatureCount>;

struct Signature {
  std::array<SignatureSkill, kSignatureSkillCount> skills{};  // Clicking, Tracking, Switching, Reaction,
                                                              // Precision, Movement
  std::uint32_t run_count = 0;                                // runs with at least one feature
  std::array<std::uint32_t, kAimFeatureCount> counts{};       // runs that measured each feature
  SignatureQuantiles quantiles{};                             // scaled values; NaN without any
};

static_assert(sizeof(Signature) == 139 * 4, "a signature is 139 32-bit words");

// The skill's index 0..5 by its exact text ("Clicking" .. "Movement"); none for any other text.
std::optional<std::size_t> signature_skill_index(std::string_view skill);

// Builds the signature of the whole history (oldest first) and returns it as anyone decoding
// its code sees it: counts capped and values quantised by the code's round trip.
Signature aggregate_signature(std::span<const RunRecord> runs);
// The same signature read off the history's run index (store/run_index.h), which keeps every
// feature's values in order: a few dozen ranks read instead of the history walked and ordered.
Signature aggregate_signature_from_index(const RunIndex& index);

}  // namespace kavix
