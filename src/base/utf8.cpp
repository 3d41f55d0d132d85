/*
 * Checks whole texts for well-formed UTF-8, encodes scalars and finds where a scalar starts.
 * is_valid_utf8 skips ASCII in 32-byte and then 8-byte blocks and hands each non-ASCII sequence to
 * utf8proc_iterate. append_utf8 encodes by hand, and utf8_char_start steps back over continuation
 * bytes.
 */
#include "base/utf8.h"

#include <utf8proc.h>

#include <cstdint>
#include <cstring>

namespace kavix {

bool is_valid_utf8(std::string_view text) {
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  std::size_t at = 0;
  const std::size_t n = text.size();
  while (at < n) {
    // ASCII, nearly all of any file Kavix reads, is passed over 32 bytes at a time.
    if (at + 32 <= n) {
      std::uint64_t words[4];
      std::memcpy(words, p + at, 32);
      // ASCII bytes have their top bit clear, so OR-ing the four words and masking each byte's
      // 0x80 bit gives zero only when all 32 bytes are ASCII.
      if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ull) == 0) {
        at += 32;
        continue;
      }
    }
    if (at + 8 <= n) {
      std::uint64_t word = 0;
      std::memcpy(&word, p + at, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        at += 8;
        continue;
      }
    }
    if (p[at] < 0x80) {
      ++at;
      continue;
    }
    utf8proc_int32_t cp = 0;
    const utf8proc_ssize_t len = utf8proc_iterate(p + at, static_cast<utf8proc_ssize_t>(n - at), &cp);
    // One sequence that utf8proc refuses makes the whole text invalid.
    if (len <= 0) return false;
    at += static_cast<std::size_t>(len);
  }
  return true;
}

}  // namespace kavix

namespace kavix {

void append_utf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementChar;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // Two bytes carry 11 bits: U+00E9 gives 0xC0|0x03 = 0xC3, then 0x80|0x29 = 0xA9.
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::size_t utf8_char_start(std::string_view text, std::size_t pos) {
  std::size_t at = pos;
  for (int k = 0; k < 3 && at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80; ++k)
    --at;
  // If the byte reached is still a continuation byte, no lead byte lies within three bytes, and
  // pos itself is answered.
  return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80 ? pos : at;
}

}  // namespace kavix
