#pragma once
// The scale of each aim feature: where the signature aggregates, stores and compares it.
//
// A log row works on the natural logarithm of the feature's unit. The bounds of the log rows
// are the three-decimal numbers below (2.996, not ln 20 computed at run time): the signature
// code quantises against these exact values, so changing one changes every code.
#include <array>
#include <cmath>
#include <cstdint>

#include "store/aim_features.h"

namespace kavix {

struct FeatureRange {
  float low;         // lowest value on the scale
  float high;        // highest value on the scale
  float typical;     // a typical player's value on the scale
  float scale;       // a typical spread on the scale
  std::uint8_t log;  // 1: the scale is ln of the feature's unit
};

// One row per AimFeatures field, in field order.
// clang-format off
inline constexpr std::array<FeatureRange, kAimFeatureCount> kFeatureRanges = {{
    {2.996f,  7.601f,  5.52f,  0.42f, 1},  // restart or reaction time, 20 .. 2000 ms
    {0.0f,    6.908f,  4.25f,  0.55f, 1},  // its spread, 1 .. 1000 ms
    {0.0f,    1.0f,    0.36f,  0.12f, 0},  // flick shape
    {0.0f,    1.0f,    0.86f,  0.07f, 0},  // straightness
    {0.0f,    1.0f,    0.35f,  0.2f,  0},  // overshoot share
    {1.609f,  8.006f,  5.2f,   0.6f,  1},  // settle time, 5 .. 3000 ms
    {-0.693f, 4.605f,  2.08f,  0.5f,  1},  // peak speed per degree, 0.5 .. 100 per s
    {-4.605f, 4.094f,  0.0f,   0.9f,  1},  // hand shake, 0.01 .. 60 arcmin
    {-300.0f, 300.0f, -40.0f, 70.0f,  0},  // tracking lead, -300 .. 300 ms
    {-3.912f, 2.996f, -0.22f,  0.5f,  1},  // off-target distance, 0.02 .. 20 radii
    {0.0f,    0.5f,    0.12f,  0.06f, 0},  // flick-shape spread
}};
// clang-format on

// ln(max(v, 0.000001)) on a log row, v itself otherwise, clamped to low..high; NaN stays NaN.
// Inline: a history read at once scales every value it holds.
inline float scaled_feature_value(const FeatureRange& range, float v) {
  if (std::isnan(v)) return v;
  const float scaled = range.log != 0 ? std::log(std::fmax(v, 0.000001f)) : v;
  return std::fmin(std::fmax(scaled, range.low), range.high);
}

}  // namespace kavix
