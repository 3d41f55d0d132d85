#pragma once
// Number rules shared by the files Kavix reads and writes and by the simulation.
//
// Numbers are parsed and printed without the user's locale (std::from_chars / std::to_chars).
// A parse takes the whole text or nothing: "12x", " 12" and "" are not numbers. A leading '+'
// is accepted, as the files have always allowed. Floats accept "inf", "infinity" and "nan" in
// any case; callers that need finite values check for them.
//
// Saturating conversions turn a float into an integer type without undefined behaviour:
// NaN becomes 0, values beyond the type's range become its limits.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace kavix {

std::optional<float> parse_f32(std::string_view s);
std::optional<double> parse_f64(std::string_view s);
std::optional<std::int64_t> parse_i64(std::string_view s);
std::optional<std::uint64_t> parse_u64(std::string_view s);
std::optional<std::uint32_t> parse_u32(std::string_view s);
// Hexadecimal digits of either case with an optional leading '+', the value within 32 bits
// ("ff6a1f", "+FF6A1F", "00ff6a1f"); no "0x", no sign, no spaces.
std::optional<std::uint32_t> parse_hex_u32(std::string_view s);

// Shortest text that reads back to the same value, in plain decimal notation without an
// exponent ("1", "0.35", "100000000000000000000", "-0.001"); "inf", "-inf", "NaN" for the rest.
std::string format_f32(float v);
std::string format_f64(double v);
// Shortest digits in exponent form with a lower-case e, no '+' and no leading zeros in the
// exponent ("1e-5", "2.5e16", "-3e-7"); "inf", "-inf", "NaN" for the rest.
std::string format_f32_exponent(float v);

template <class Int, class Float>
constexpr Int saturate_cast(Float v) {
  static_assert(std::numeric_limits<Int>::is_integer && std::is_floating_point_v<Float>);
  if (v != v) return Int{0};  // NaN
  // The limits as Float: the upper one rounds up to a power of two, so compare with >=.
  constexpr Float lo = static_cast<Float>(std::numeric_limits<Int>::min());
  constexpr Float hi = static_cast<Float>(std::numeric_limits<Int>::max());
  if (v <= lo) return std::numeric_limits<Int>::min();
  if (v >= hi) return std::numeric_limits<Int>::max();
  return static_cast<Int>(v);
}

// Saturating integer arithmetic for scores and counters.
constexpr std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? std::numeric_limits<std::int64_t>::max()
                                                     : std::numeric_limits<std::int64_t>::min();
  return r;
}
constexpr std::int64_t saturating_sub(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? std::numeric_limits<std::int64_t>::max()
                                                     : std::numeric_limits<std::int64_t>::min();
  return r;
}
constexpr std::int64_t saturating_mul(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (__builtin_mul_overflow(a, b, &r)) return ((a < 0) != (b < 0)) ? std::numeric_limits<std::int64_t>::min()
                                                                    : std::numeric_limits<std::int64_t>::max();
  return r;
}

}  // namespace kavix
