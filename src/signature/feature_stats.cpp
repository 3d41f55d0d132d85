#include "signature/feature_stats.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <limits>

namespace kavix {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Below this many values a list is ordered by plain selection; above, by buckets.
constexpr std::size_t kBucketFrom = 64;
constexpr std::size_t kMostRanks = 16;  // ranks asked for at once

void drop_nan(std::vector<float>& values) {
  std::erase_if(values, [](float v) { return std::isnan(v); });
}

struct ValueSpan {
  float lo = 0, hi = 0;        // the least and the greatest value
  bool negative_zero = false;  // some value is -0
};

// Four running minima and maxima side by side, so no step waits for the one before it.
ValueSpan value_span(const std::vector<float>& values) {
  using Lanes = float __attribute__((vector_size(16)));
  using Bits = std::uint32_t __attribute__((vector_size(16)));
  const std::size_t n = values.size();
  const float* v = values.data();
  Lanes lo = {v[0], v[0], v[0], v[0]}, hi = lo;
  Bits negative_zero = {0, 0, 0, 0};
  const Bits minus_zero = {0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u};
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    Lanes x;
    std::memcpy(&x, v + i, sizeof x);
    lo = x < lo ? x : lo;
    hi = x > hi ? x : hi;
    negative_zero |= reinterpret_cast<Bits>(std::bit_cast<Bits>(x) == minus_zero);
  }
  ValueSpan span{lo[0], hi[0], false};
  for (int k = 1; k < 4; ++k) {
    span.lo = lo[k] < span.lo ? lo[k] : span.lo;
    span.hi = hi[k] > span.hi ? hi[k] : span.hi;
  }
  bool negative = (negative_zero[0] | negative_zero[1] | negative_zero[2] | negative_zero[3]) != 0;
  for (; i < n; ++i) {
    span.lo = v[i] < span.lo ? v[i] : span.lo;
    span.hi = v[i] > span.hi ? v[i] : span.hi;
    negative = negative || std::bit_cast<std::uint32_t>(v[i]) == 0x80000000u;
  }
  span.negative_zero = negative;
  return span;
}

// The values at `ranks` (ascending, unique, each below values.size()) of the NaN-free values
// sorted ascending, by buckets: every value goes to one of a few thousand buckets through a
// monotonic map of its value, so every value of a bucket lies below every value of the buckets
// above it, and only the buckets that hold a wanted rank are ordered. Two equal floats have the
// same bits unless they are zeros of opposite signs, so on a list without -0 this gives exactly the
// values any selection gives, without the mispredicted branches of selecting over the whole list.
// False, with nothing written, for short lists, lists holding -0 or an infinity, and lists of one
// value: plain selection orders those.
bool ranked_by_buckets(const std::vector<float>& values, std::span<const std::size_t> ranks, std::span<float> out) {
  const std::size_t n = values.size();
  if (n < kBucketFrom) return false;
  const ValueSpan range = value_span(values);
  const float lo = range.lo, hi = range.hi;
  if (range.negative_zero || !std::isfinite(lo) || !std::isfinite(hi) || !(lo < hi)) return false;
  const std::size_t buckets = std::clamp<std::size_t>(std::bit_ceil(n / 4), 64, 16384);
  const float per = static_cast<float>(buckets) / (hi - lo);  // buckets per unit of value
  if (!(per > 0.0f) || !std::isfinite(per)) return false;
  const auto bucket_of = [&](float v) {
    return std::min(static_cast<std::size_t>((v - lo) * per), buckets - 1);
  };
  std::vector<std::uint32_t> count(buckets, 0);
  for (float v : values) ++count[bucket_of(v)];

  // Each wanted rank's bucket, the rank of that bucket's least value, and where the bucket's
  // values go in one list of candidates (ranks ascend, so ranks sharing a bucket are neighbours).
  assert(ranks.size() <= kMostRanks && "a handful of ranks");
  std::size_t rank_bucket[kMostRanks], rank_below[kMostRanks], rank_start[kMostRanks];
  constexpr std::uint32_t kUnwanted = UINT32_MAX;
  std::vector<std::uint32_t> slot(buckets, kUnwanted);  // wanted bucket -> its next candidate index
  std::size_t bucket = 0, below = 0, taken = 0;
  for (std::size_t k = 0; k < ranks.size(); ++k) {
    while (below + count[bucket] <= ranks[k]) below += count[bucket++];
    rank_bucket[k] = bucket;
    rank_below[k] = below;
    if (slot[bucket] == kUnwanted) {
      slot[bucket] = static_cast<std::uint32_t>(taken);
      taken += count[bucket];
    }
    rank_start[k] = slot[bucket];
  }
  std::vector<float> candidates(taken);
  for (float v : values) {
    const std::size_t b = bucket_of(v);
    if (slot[b] != kUnwanted) candidates[slot[b]++] = v;
  }
  for (std::size_t k = 0; k < ranks.size(); ++k) {
    const auto begin = candidates.begin() + static_cast<std::ptrdiff_t>(rank_start[k]);
    const auto nth = begin + static_cast<std::ptrdiff_t>(ranks[k] - rank_below[k]);
    std::nth_element(begin, nth, begin + count[rank_bucket[k]]);
    out[k] = *nth;
  }
  return true;
}

}  // namespace

float median_of(std::vector<float>& values) {
  drop_nan(values);
  if (values.empty()) return kNaN;
  const std::size_t mid = values.size() / 2;
  const bool odd = values.size() % 2 == 1;
  const std::size_t ranks[2] = {mid - 1, mid};
  float middle[2];
  if (odd ? ranked_by_buckets(values, std::span(ranks + 1, 1), std::span(middle + 1, 1))
          : ranked_by_buckets(values, ranks, middle))
    return odd ? middle[1] : (middle[0] + middle[1]) / 2.0f;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid), values.end());
  const float upper = values[mid];
  if (odd) return upper;
  const float lower = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid));
  return (lower + upper) / 2.0f;
}

void quantiles_of(std::vector<float>& values, std::span<const float> qs, std::span<float> out) {
  assert(qs.size() == out.size() && "one result per quantile");
  drop_nan(values);
  const std::size_t n = values.size();
  if (n == 0) {
    std::fill(out.begin(), out.end(), kNaN);
    return;
  }
  // Each quantile reads two neighbouring ranks.
  constexpr std::size_t kMost = kMostRanks / 2;
  assert(qs.size() <= kMost && "a handful of quantiles");
  QuantilePlace place[kMost];
  for (std::size_t k = 0; k < qs.size(); ++k) {
    assert((k == 0 || qs[k] >= qs[k - 1]) && "quantiles ascend");
    place[k] = quantile_place(n, qs[k]);
  }
  // All wanted ranks at once, ascending and each once.
  std::size_t ranks[2 * kMost];
  std::size_t wanted = 0;
  for (std::size_t k = 0; k < qs.size(); ++k) {
    ranks[wanted++] = place[k].low;
    ranks[wanted++] = place[k].high;
  }
  std::sort(ranks, ranks + wanted);
  wanted = static_cast<std::size_t>(std::unique(ranks, ranks + wanted) - ranks);
  float at_rank[2 * kMost];
  if (ranked_by_buckets(values, std::span(ranks, wanted), std::span(at_rank, wanted))) {
    const auto value_at = [&](std::size_t r) { return at_rank[std::lower_bound(ranks, ranks + wanted, r) - ranks]; };
    for (std::size_t k = 0; k < qs.size(); ++k)
      out[k] = interpolate_quantile(place[k], value_at(place[k].low), value_at(place[k].high));
    return;
  }
  // Selection from the low end up: values[placed..n) all sit at or above every value before
  // `placed`, and each index below `placed` that a quantile asked for holds its sorted value.
  std::size_t placed = 0;
  const auto at = [&](std::size_t i) { return values.begin() + static_cast<std::ptrdiff_t>(i); };
  for (std::size_t k = 0; k < qs.size(); ++k) {
    const QuantilePlace& p = place[k];
    if (p.low >= placed) {
      std::nth_element(at(placed), at(p.low), values.end());
      placed = p.low + 1;
    }
    const float x_low = values[p.low];
    const float x_high = p.high == p.low ? x_low : *std::min_element(at(p.low + 1), values.end());
    out[k] = interpolate_quantile(p, x_low, x_high);
  }
}

QuantilePlace quantile_place(std::size_t n, float q) {
  assert(n > 0 && q >= 0.0f && q <= 1.0f && "a quantile within 0..1 of some values");
  const float position = q * static_cast<float>(n - 1);
  const float low_f = std::floor(position);
  const auto low = static_cast<std::size_t>(low_f);
  return {.low = low, .high = std::min(low + 1, n - 1), .fraction = position - low_f};
}

float interquartile_range(std::vector<float>& values) {
  drop_nan(values);
  if (values.size() < 4) return kNaN;
  constexpr float kQuartiles[] = {0.25f, 0.75f};
  float q[2];
  quantiles_of(values, kQuartiles, q);
  return (q[1] - q[0]) / 1.349f;
}

}  // namespace kavix
