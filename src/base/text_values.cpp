/*
 * The value readers trim with trim_text and hand the rest to the numbers module's whole-text
 * parsers, so any stray character makes the value read as none. split_trimmed walks the parts with
 * for_each_part and stores only those that fit in out.
 */
#include "base/text_values.h"

#include <cmath>

#include "base/numbers.h"
#include "base/text_filters.h"

namespace kavix {

std::size_t split_trimmed(std::string_view s, char sep, std::span<std::string_view> out) {
  std::size_t n = 0;
  for_each_part(s, sep, [&](std::string_view part) {
    // Parts past the end of out are still counted, so a return above out.size() shows the text had
    // more parts than slots.
    if (n < out.size()) out[n] = trim_text(part);
    ++n;
  });
  return n;
}

std::optional<std::uint64_t> read_integer(std::string_view value) { return parse_u64(trim_text(value)); }

std::optional<std::uint32_t> read_integer_u32(std::string_view value) { return parse_u32(trim_text(value)); }

std::optional<std::int64_t> read_signed_integer(std::string_view value) {
  return parse_i64(trim_text(value));
}

std::optional<float> read_number(std::string_view value) { return parse_f32(trim_text(value)); }

std::optional<float> read_finite_number(std::string_view value) {
  const auto v = read_number(value);
  if (v && std::isfinite(*v)) return v;
  return std::nullopt;
}

// " 0 " reads false, but "00", "false" and an empty value all read true.
bool read_flag(std::string_view value) { return trim_text(value) != "0"; }

std::string read_hex_text(std::string_view value, std::size_t max_len) { return keep_hex_digits(value, max_len); }

}  // namespace kavix
