/*
 * Parses and formats numbers for text files with from_chars and to_chars. Each parser must consume
 * the whole string and accepts one leading '+'. A float out of range becomes a signed infinity or
 * zero rather than a failure. The formatters write NaN and infinities as words.
 */
#include "store/numbers.h"

#include <charconv>

namespace kavix {
namespace {

std::string_view strip_plus(std::string_view s) {
  // Drops a '+' only when a non-sign follows: "+5" becomes "5", while "+-5", "++5" and a lone "+"
  // stay and then fail, because from_chars takes no '+'.
  if (s.size() >= 2 && s[0] == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
  return s;
}

template <class T>
std::optional<T> parse_whole(std::string_view s) {
  s = strip_plus(s);
  if (s.empty()) return std::nullopt;
  T v{};
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Trailing text such as "5x" fails even though its start parsed.
  if (p != s.data() + s.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    if constexpr (std::is_floating_point_v<T>) {
      // Too large becomes an infinity, too small a zero, both keeping the sign.
      const bool negative = s[0] == '-';
      const auto e = s.find_first_of("eE");
      // A negative exponent means underflow: "1e-60" read as a float gives 0, "-1e-60" gives -0,
      // and "1e60" gives infinity. Integers out of range give none.
      const bool tiny = e != std::string_view::npos && e + 1 < s.size() && s[e + 1] == '-';
      const T mag = tiny ? T(0) : std::numeric_limits<T>::infinity();
      return negative ? -mag : mag;
    }
    return std::nullopt;
  }
  if (ec != std::errc{}) return std::nullopt;
  return v;
}

template <class T>
std::string format_plain(T v) {
  // v != v holds only for NaN.
  if (v != v) return "NaN";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buf[512];
  // Without a precision, fixed notation writes the shortest digits that read back to the same
  // value; a double's largest needs 309 digits, which fits the 512-char buffer.
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  if (ec != std::errc{}) return "0";
  return std::string(buf, p);
}

}  // namespace

std::optional<float> parse_f32(std::string_view s) { return parse_whole<float>(s); }
std::optional<double> parse_f64(std::string_view s) { return parse_whole<double>(s); }
std::optional<std::int64_t> parse_i64(std::string_view s) { return parse_whole<std::int64_t>(s); }
std::optional<std::uint64_t> parse_u64(std::string_view s) { return parse_whole<std::uint64_t>(s); }
std::optional<std::uint32_t> parse_u32(std::string_view s) { return parse_whole<std::uint32_t>(s); }

std::optional<std::uint32_t> parse_hex_u32(std::string_view s) {
  // A '-' fails, since from_chars takes none for an unsigned type; an "0x" prefix fails too, as
  // parsing stops at the 'x'.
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
  // Scientific output always holds an 'e'. Traced: "1e-05" splits into "1e" and "-05", the sign
  // moves over, "05" loses its zero, giving "1e-5"; "2.5e+16" gives "2.5e16".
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
