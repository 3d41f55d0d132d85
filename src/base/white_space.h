#pragma once
// Unicode white space: the one rule for what counts as a space when a text is trimmed, split
// into words or wrapped. The set is Unicode's White_Space property: U+0009..000D, U+0020, U+0085,
// U+00A0, U+1680, U+2000..200A, U+2028, U+2029, U+202F, U+205F and U+3000 (the byte-order mark
// U+FEFF is not one). A byte that is not well-formed UTF-8 is never white space.
#include <cstddef>
#include <string_view>

namespace kavix {

constexpr bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The length in bytes of the white-space character at s[at], 0 when there is none.
std::size_t space_length_at(std::string_view s, std::size_t at);

// The text without white space at either end; trim_text first takes the common case, a text with
// a character that is ASCII and no space at both ends, without a call.
std::string_view trim_spaces_at_ends(std::string_view s);
inline std::string_view trim_text(std::string_view s) {
  if (!s.empty()) {
    const auto first = static_cast<unsigned char>(s.front());
    const auto last = static_cast<unsigned char>(s.back());
    if (first < 0x80 && last < 0x80 && !is_unicode_space(first) && !is_unicode_space(last)) return s;
  }
  return trim_spaces_at_ends(s);
}

// Calls f(word) for each white-space-separated word of s, in order, until f returns false.
template <class F>
void for_each_word(std::string_view s, F&& f) {
  std::size_t i = 0;
  while (i < s.size()) {
    if (const std::size_t n = space_length_at(s, i)) {
      i += n;
      continue;
    }
    const std::size_t start = i;
    while (i < s.size() && space_length_at(s, i) == 0) ++i;
    if (!f(s.substr(start, i - start))) return;
  }
}

}  // namespace kavix
