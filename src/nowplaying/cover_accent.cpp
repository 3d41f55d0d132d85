/*
 * Finds a cover's accent colour from a weighted mean of sampled pixels, then stretches that mean's
 * saturation and brightness.
 */
#include "nowplaying/cover_accent.h"

#include <algorithm>
#include <cmath>

namespace kavix {

std::array<float, 3> accent_from_art(std::span<const std::uint8_t> rgba) {
  constexpr std::size_t kStride = 7 * 4;  // every seventh pixel
  double sum[3] = {0, 0, 0};
  double weights = 0;
  for (std::size_t i = 0; i + 3 < rgba.size(); i += kStride) {
    const double c[3] = {rgba[i] / 255.0, rgba[i + 1] / 255.0, rgba[i + 2] / 255.0};
    const double mx = std::fmax(c[0], std::fmax(c[1], c[2]));
    const double mn = std::fmin(c[0], std::fmin(c[1], c[2]));
    // Pure red weighs 1 × 1 + 0.05 = 1.05 and mid grey only 0.05, so red counts 21 times as much.
    const double w = (mx - mn) * mx + 0.05;
    for (int k = 0; k < 3; ++k) sum[k] += w * c[k];
    weights += w;
  }
  double mean[3];
  // Under 4 bytes nothing is sampled, every weight stays 0, and the accent comes out black.
  for (int k = 0; k < 3; ++k) mean[k] = sum[k] / std::fmax(weights, 0.000001);
  const double big = std::fmax(mean[0], std::fmax(mean[1], mean[2]));
  const double small = std::fmin(mean[0], std::fmin(mean[1], mean[2]));
  // A mean peaking at 0.2 would need a gain of 4.25 to reach 0.85; it gets 3 and ends at 0.6.
  const double scale = std::fmin(0.85 / std::fmax(big, 0.001), 3.0);
  std::array<float, 3> out{};
  for (int k = 0; k < 3; ++k) {
    const double saturated = std::clamp(small + (mean[k] - small) * 1.35, 0.0, 1.0);
    out[k] = static_cast<float>(std::clamp(saturated * scale, 0.0, 1.0));
  }
  return out;
}

}  // namespace kavix
