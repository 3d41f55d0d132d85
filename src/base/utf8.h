#pragma once
// UTF-8: checking a whole text, walking it one Unicode scalar at a time, and writing scalars.
//
// The check refuses overlong forms, surrogates and values past U+10FFFF; runs of ASCII are
// skipped eight bytes at a time, so a large, mostly-ASCII file is checked at memory speed. The
// walk never fails: a malformed or truncated sequence yields U+FFFD and consumes one byte, so
// every byte is visited and the walk always ends. Nothing here normalises or segments text.
#include <cstddef>
#include <string>
#include <string_view>

#include <utf8proc.h>

namespace kavix {

inline constexpr char32_t kReplacementChar = 0xFFFD;

bool is_valid_utf8(std::string_view text);

// Decodes the well-formed scalar at text[pos] into cp and answers its length in bytes; 0 (cp
// untouched) when the bytes there are malformed, truncated or not a scalar. pos must be below
// text.size().
inline std::size_t decode_utf8(std::string_view text, std::size_t pos, char32_t& cp) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) {
    cp = lead;
    return 1;
  }
  utf8proc_int32_t c = -1;
  const utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + pos),
                                              static_cast<utf8proc_ssize_t>(text.size() - pos), &c);
  if (n <= 0 || c < 0) return 0;
  cp = static_cast<char32_t>(c);
  return static_cast<std::size_t>(n);
}

// Decodes the scalar at text[pos] and moves pos past it; a malformed sequence yields U+FFFD and
// consumes one byte. pos must be below text.size().
inline char32_t next_utf8_char(std::string_view text, std::size_t& pos) {
  char32_t cp = kReplacementChar;
  const std::size_t n = decode_utf8(text, pos, cp);
  pos += n > 0 ? n : 1;
  return n > 0 ? cp : kReplacementChar;
}

// Appends the UTF-8 form of c; a value that is not a Unicode scalar is written as U+FFFD.
void append_utf8(std::string& out, char32_t c);

// The index of the first byte of the scalar that holds text[pos] (pos itself when it starts one
// or when no lead byte lies within the three bytes before it).
std::size_t utf8_char_start(std::string_view text, std::size_t pos);

}  // namespace kavix
