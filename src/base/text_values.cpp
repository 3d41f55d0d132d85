#include "base/text_values.h"

#include <cmath>

#include "base/numbers.h"
#include "base/text_filters.h"

namespace kavix {
namespace {

bool is_ascii_space(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0d); }

bool is_unicode_space(std::uint32_t cp) {
  return cp == 0x85 || cp == 0xa0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200a) || cp == 0x2028 ||
         cp == 0x2029 || cp == 0x202f || cp == 0x205f || cp == 0x3000;
}

// Decodes the multi-byte character at s[at]; answers its length, 0 when it is not a well-formed
// two- or three-byte sequence (every white-space character above U+007F is one of those).
std::size_t decode_at(std::string_view s, std::size_t at, std::uint32_t& cp) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = b(at);
  if (c >= 0xc2 && c <= 0xdf && at + 1 < s.size() && (b(at + 1) & 0xc0) == 0x80) {
    cp = (std::uint32_t(c & 0x1f) << 6) | (b(at + 1) & 0x3f);
    return 2;
  }
  if (c >= 0xe0 && c <= 0xef && at + 2 < s.size() && (b(at + 1) & 0xc0) == 0x80 &&
      (b(at + 2) & 0xc0) == 0x80) {
    cp = (std::uint32_t(c & 0x0f) << 12) | (std::uint32_t(b(at + 1) & 0x3f) << 6) | (b(at + 2) & 0x3f);
    return 3;
  }
  return 0;
}

}  // namespace

std::string_view trim_text(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size()) {
    const auto c = static_cast<unsigned char>(s[begin]);
    if (c < 0x80) {
      if (!is_ascii_space(c)) break;
      ++begin;
      continue;
    }
    std::uint32_t cp = 0;
    const std::size_t len = decode_at(s, begin, cp);
    if (len == 0 || !is_unicode_space(cp)) break;
    begin += len;
  }
  std::size_t end = s.size();
  while (end > begin) {
    const auto c = static_cast<unsigned char>(s[end - 1]);
    if (c < 0x80) {
      if (!is_ascii_space(c)) break;
      --end;
      continue;
    }
    // Step back over continuation bytes to the lead byte of the last character.
    std::size_t lead = end - 1;
    while (lead > begin && end - lead < 3 && (static_cast<unsigned char>(s[lead]) & 0xc0) == 0x80) --lead;
    std::uint32_t cp = 0;
    const std::size_t len = decode_at(s, lead, cp);
    if (len == 0 || lead + len != end || !is_unicode_space(cp)) break;
    end = lead;
  }
  return s.substr(begin, end - begin);
}

std::size_t split_trimmed(std::string_view s, char sep, std::span<std::string_view> out) {
  std::size_t n = 0;
  for_each_part(s, sep, [&](std::string_view part) {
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

bool read_flag(std::string_view value) { return trim_text(value) != "0"; }

std::string read_hex_text(std::string_view value, std::size_t max_len) { return keep_hex_digits(value, max_len); }

}  // namespace kavix
