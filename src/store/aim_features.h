#pragma once
// The eleven aim features of a run and their stored text form.
//
// AimFeatures describes how the player moves rather than how well a run scored; every counted
// run keeps one with its record, and the settings file stores it as the last part of the run's
// line: the eleven values in order, each with four decimals, a missing one as nothing, joined by
// ';' (so the text never holds a comma). Reading never fails: anything unreadable is missing.
//
// This module holds the record and its text form only; computing the features from a run's
// recording is the run analysis's work.
#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace kavix {

inline constexpr float kMissingFeature = std::numeric_limits<float>::quiet_NaN();

struct AimFeatures {
  float restart_ms = kMissingFeature;             // median restart (or reaction) time, ms
  float restart_spread_ms = kMissingFeature;      // robust spread of the same, ms, >= 1
  float flick_shape = kMissingFeature;            // median peak-speed position in a flick, 0..1
  float straightness = kMissingFeature;           // median amplitude / path length, 0..1
  float overshoot_share = kMissingFeature;        // share of flicks past the target, 0..1
  float settle_ms = kMissingFeature;              // median settle time before the click, ms, >= 1
  float peak_speed_per_degree = kMissingFeature;  // median peak speed / amplitude, deg/s per degree
  float hand_shake_arcmin = kMissingFeature;      // RMS wobble while moving slowly, arcminutes
  float track_lead_ms = kMissingFeature;          // median lead on a moving target, ms, -300..300
  float track_offset_radii = kMissingFeature;     // median distance from the target, radii, >= 0.021
  float flick_shape_spread = kMissingFeature;     // robust spread of the flick shapes, share
};

inline constexpr std::size_t kAimFeatureCount = 11;

// The members in their fixed order, for loops over all eleven.
// clang-format off
inline constexpr std::array<float AimFeatures::*, kAimFeatureCount> kAimFeatureMembers = {
    &AimFeatures::restart_ms,      &AimFeatures::restart_spread_ms,     &AimFeatures::flick_shape,
    &AimFeatures::straightness,    &AimFeatures::overshoot_share,       &AimFeatures::settle_ms,
    &AimFeatures::peak_speed_per_degree, &AimFeatures::hand_shake_arcmin, &AimFeatures::track_lead_ms,
    &AimFeatures::track_offset_radii, &AimFeatures::flick_shape_spread,
};
// clang-format on

// The longest text form: eleven values of at most 50 characters and ten separators.
inline constexpr std::size_t kMaxAimFeatureChars = 11 * 50 + 10;

std::string format_aim_features(const AimFeatures& f);
// Whether any of the eleven is a finite number (a run measured for the signature checks).
bool has_finite_feature(const AimFeatures& f);
// Whether any of the eleven was measured (is not NaN; an infinite value counts): a run the
// signature counts.
bool has_any_feature(const AimFeatures& f);
// Writes the text form at p (room for kMaxAimFeatureChars) and returns its end.
char* write_aim_features(char* p, const AimFeatures& f);
AimFeatures parse_aim_features(std::string_view text);

}  // namespace kavix
