#pragma once
// The value rules of Kavix's line-based text forms (the settings file, the run line, the
// playlist line and the aim-feature text): trimming, splitting at a separator without copying,
// and the readers for integers, numbers, flags and hexadecimal text.
//
// Every reader takes the raw value, trims it, and answers none (or its fallback) for anything it
// cannot read; none of them allocates except read_hex_text. This module knows no keys and no
// defaults: those belong to the forms that use it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/white_space.h"  // trim_text, the trimming every reader here applies

namespace kavix {

// Calls f(part) for every part of s split at sep, in order; an empty s is one empty part.
template <class F>
void for_each_part(std::string_view s, char sep, F&& f) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = s.find(sep, start);
    if (at == std::string_view::npos) {
      f(s.substr(start));
      return;
    }
    f(s.substr(start, at - start));
    start = at + 1;
  }
}

// Splits s at sep into out, each part trimmed; parts beyond out.size() are counted but not kept.
// Returns the number of parts the text has.
std::size_t split_trimmed(std::string_view s, char sep, std::span<std::string_view> out);

// Integer rule: the trimmed value, an optional '+', then decimal digits only, within the type.
std::optional<std::uint64_t> read_integer(std::string_view value);
std::optional<std::uint32_t> read_integer_u32(std::string_view value);
// Signed integer: an optional '+' or '-', then decimal digits, within 64 bits.
std::optional<std::int64_t> read_signed_integer(std::string_view value);
// Number rule: the trimmed value as a decimal floating-point number ("inf" and "nan" included).
std::optional<float> read_number(std::string_view value);
// Number rule, but only finite values count as read.
std::optional<float> read_finite_number(std::string_view value);
// Flag rule: false only when the trimmed value is exactly "0".
bool read_flag(std::string_view value);
// Hexadecimal-text rule: the hexadecimal digits of the value, in order, at most max_len of them.
std::string read_hex_text(std::string_view value, std::size_t max_len);

}  // namespace kavix
