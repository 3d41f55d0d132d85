#pragma once
// Order statistics over lists of aim-feature values: the median, interpolated quantiles and the
// robust spread (interquartile range scaled to a normal distribution's deviation).
//
// Each result is what the rule gives on the list sorted ascending; the list is only partly
// ordered in place (selection, not a full sort), which keeps the signature of a long history
// fast. NaN values are dropped before anything is ordered, so a stray NaN never breaks the
// ordering. 32-bit floats throughout.
#include <cstddef>
#include <span>
#include <vector>

namespace kavix {

// Middle value, or the mean of the two middle values for an even count; NaN when empty.
float median_of(std::vector<float>& values);

// For each q of `qs` (ascending, within 0..1): position = q x (n - 1), low = floor(position),
// high = min(low + 1, n - 1), f = position - low, x(low) x (1 - f) + x(high) x f over the
// sorted values. All NaN when the list is empty. `out` has the size of `qs`.
void quantiles_of(std::vector<float>& values, std::span<const float> qs, std::span<float> out);

// Where quantile q lies among n > 0 sorted values: the two ranks it reads and the weight of the
// higher one, by the rule of quantiles_of.
struct QuantilePlace {
  std::size_t low = 0;
  std::size_t high = 0;
  float fraction = 0;
};
QuantilePlace quantile_place(std::size_t n, float q);
// The quantile at `place` from the values at its two ranks.
inline float interpolate_quantile(const QuantilePlace& place, float x_low, float x_high) {
  return x_low * (1.0f - place.fraction) + x_high * place.fraction;
}
// The middle value of n > 0 sorted values, or the mean of the two middle ones, from `at` (rank ->
// value): what median_of gives on those values.
template <class At>
float median_at(std::size_t n, At at) {
  return n % 2 == 1 ? at(n / 2) : (at(n / 2 - 1) + at(n / 2)) / 2.0f;
}

// (quantile 0.75 - quantile 0.25) / 1.349; NaN with fewer than 4 values.
float interquartile_range(std::vector<float>& values);

}  // namespace kavix
