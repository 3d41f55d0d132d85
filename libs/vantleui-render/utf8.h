#pragma once
// Walking UTF-8 text one Unicode scalar at a time, for the text code of the UI library.
// A malformed or truncated sequence yields U+FFFD and consumes one byte, so every byte of the
// input is visited and the walk always ends. It does not normalise, segment or validate further.
#include <cstddef>
#include <string_view>

#include <utf8proc.h>

namespace kavix {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the scalar at text[pos] and moves pos past it. pos must be below text.size().
inline char32_t next_utf8_char(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  utf8proc_int32_t cp = -1;
  const utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + pos),
                                              static_cast<utf8proc_ssize_t>(text.size() - pos), &cp);
  if (n <= 0 || cp < 0) {
    ++pos;
    return kReplacementChar;
  }
  pos += static_cast<std::size_t>(n);
  return static_cast<char32_t>(cp);
}

}  // namespace kavix
