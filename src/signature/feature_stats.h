#pragma once
// Order statistics over lists of aim-feature values: the median, the interpolated quantile and
// the robust spread (interquartile range scaled to a normal distribution's deviation).
//
// NaN values are dropped before anything is ordered, so a stray NaN never breaks a sort; the
// functions that take a vector reorder it in place. 32-bit floats throughout.
#include <span>
#include <vector>

namespace kavix {

// Middle value, or the mean of the two middle values for an even count; NaN when empty.
float median_of(std::vector<float>& values);

// Linear interpolation between the order statistics around q x (n - 1) of an ascending,
// NaN-free list; NaN when empty.
float sorted_quantile(std::span<const float> sorted, float q);

// (quantile 0.75 - quantile 0.25) / 1.349; NaN with fewer than 4 values.
float interquartile_range(std::vector<float>& values);

}  // namespace kavix
