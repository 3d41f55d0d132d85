/*
 * Groups decimal digits by threes for integers and rounded floats, with both sharing one routine
 * that takes a magnitude and a sign.
 */
#include "base/grouped_numbers.h"

#include <charconv>
#include <cmath>

#include "base/numbers.h"

namespace kavix {
namespace {

// The magnitude's digits grouped by threes, after a "-" when negative.
std::string group_digits(std::uint64_t magnitude, bool negative) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
  const std::size_t k = static_cast<std::size_t>(end - digits);
  std::string out;
  out.reserve(k + k / 3 + 1);
  if (negative) out.push_back('-');
  for (std::size_t i = 0; i < k; ++i) {
    // A comma goes before digit i when a multiple of three digits follow it: with k 7 (1234567),
    // commas go before i 1 and i 4.
    if (i > 0 && (k - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

std::uint64_t magnitude_of(std::int64_t n) {
  // Negating in unsigned arithmetic gives the lowest int64 its full magnitude, which int64
  // negation cannot hold.
  return n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
}

}  // namespace

std::string format_int_grouped(std::int64_t n) {
  return group_digits(magnitude_of(n), n < 0);
}

std::string format_float_grouped(float v) {
  return group_digits(magnitude_of(saturate_cast<std::int64_t>(std::round(v))), false);
}

}  // namespace kavix
