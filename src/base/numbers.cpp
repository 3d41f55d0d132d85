#include "base/numbers.h"

#include <charconv>
#include <cstring>

namespace kavix {
namespace {

std::string_view strip_plus(std::string_view s) {
  if (s.size() >= 2 && s[0] == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
  return s;
}

// Plain decimals ("-212.5000") of at most 15 digits are one exact double division (both
// operands are exact in a double), rounded once more to float. That second rounding can only go
// wrong when the double lands exactly halfway between two floats, and then the library decides.
// The answer is the correctly rounded one from_chars gives, several times faster; the settings
// file is mostly such numbers.
std::optional<float> parse_short_decimal(std::string_view s) {
  const char* p = s.data();
  const char* const end = p + s.size();
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  std::uint64_t digits = 0;
  const char* const int_start = p;
  while (p != end && is_digit(*p)) digits = digits * 10 + static_cast<std::uint64_t>(*p++ - '0');
  const std::ptrdiff_t int_len = p - int_start;
  std::ptrdiff_t frac_len = 0;
  if (p != end && *p == '.') {
    const char* const frac_start = ++p;
    while (p != end && is_digit(*p)) digits = digits * 10 + static_cast<std::uint64_t>(*p++ - '0');
    frac_len = p - frac_start;
    if (frac_len == 0) return std::nullopt;
  }
  if (p != end || int_len == 0 || int_len + frac_len > 15) return std::nullopt;
  static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const double d = static_cast<double>(digits) / kPow10[frac_len];
  if (d != 0.0 && d < 1.2e-38) return std::nullopt;  // float subnormals: leave them to the library
  std::uint64_t bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  if ((bits & 0x1fffffff) == 0x10000000) return std::nullopt;  // exactly halfway between floats
  const float v = static_cast<float>(d);
  return negative ? -v : v;
}

template <class T>
std::optional<T> parse_whole(std::string_view s) {
  s = strip_plus(s);
  if (s.empty()) return std::nullopt;
  if constexpr (std::is_same_v<T, float>) {
    if (auto v = parse_short_decimal(s)) return v;
  }
  T v{};
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (p != s.data() + s.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    if constexpr (std::is_floating_point_v<T>) {
      // Too large becomes an infinity, too small a zero, both keeping the sign.
      const bool negative = s[0] == '-';
      const auto e = s.find_first_of("eE");
      const bool tiny = e != std::string_view::npos && e + 1 < s.size() && s[e + 1] == '-';
      const T mag = tiny ? T(0) : std::numeric_limits<T>::infinity();
      return negative ? -mag : mag;
    }
    return std::nullopt;
  }
  if (ec != std::errc{}) return std::nullopt;
  return v;
}

// The shortest digits that read back to the same value come from to_chars in scientific form
// ("3e+10", "1.2345e-05"); they are then written out in plain decimal with the point moved, so
// 3e10 is "30000000000" and not its exact binary value 30000001024.
template <class T>
std::string format_plain(T v) {
  if (v != v) return "NaN";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  if (ec != std::errc{}) return "0";
  const std::string_view t(buf, static_cast<std::size_t>(end - buf));
  const std::size_t e = t.find('e');
  std::string_view mantissa = t.substr(0, e);
  std::string out;
  if (mantissa.front() == '-') {
    out.push_back('-');
    mantissa.remove_prefix(1);
  }
  std::string digits;  // the significant digits without the point
  for (char c : mantissa)
    if (c != '.') digits.push_back(c);
  int exp = 0;
  std::from_chars(t.data() + e + 1 + (t[e + 1] == '+' ? 1 : 0), t.data() + t.size(), exp);
  // The value is 0.d1d2d3... x 10^(exp + 1): point_at digits stand before the point.
  const int point_at = exp + 1;
  const int n = static_cast<int>(digits.size());
  if (point_at <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point_at), '0');
    out += digits;
  } else if (point_at >= n) {
    out += digits;
    out.append(static_cast<std::size_t>(point_at - n), '0');
  } else {
    out.append(digits, 0, static_cast<std::size_t>(point_at));
    out.push_back('.');
    out.append(digits, static_cast<std::size_t>(point_at));
  }
  return out;
}

}  // namespace

std::optional<float> parse_f32(std::string_view s) { return parse_whole<float>(s); }
std::optional<double> parse_f64(std::string_view s) { return parse_whole<double>(s); }
std::optional<std::int64_t> parse_i64(std::string_view s) { return parse_whole<std::int64_t>(s); }
std::optional<std::uint64_t> parse_u64(std::string_view s) { return parse_whole<std::uint64_t>(s); }
std::optional<std::uint32_t> parse_u32(std::string_view s) { return parse_whole<std::uint32_t>(s); }

std::optional<std::uint32_t> parse_hex_u32(std::string_view s) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::uint32_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
  if (ec != std::errc{} || p != s.data() + s.size()) return std::nullopt;
  return v;
}

std::string format_f32(float v) { return format_plain(v); }
std::string format_f64(double v) { return format_plain(v); }

std::string format_f32_exponent(float v) {
  if (v != v) return "NaN";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  if (ec != std::errc{}) return "0e0";
  // to_chars writes "2.5e+16" and "1e-05": drop the '+' and the exponent's leading zeros.
  std::string_view t(buf, static_cast<std::size_t>(p - buf));
  const std::size_t e = t.find('e');
  std::string out(t.substr(0, e + 1));
  std::string_view exp = t.substr(e + 1);
  if (exp.front() == '+') exp.remove_prefix(1);
  else if (exp.front() == '-') {
    out.push_back('-');
    exp.remove_prefix(1);
  }
  while (exp.size() > 1 && exp.front() == '0') exp.remove_prefix(1);
  out.append(exp);
  return out;
}

}  // namespace kavix
