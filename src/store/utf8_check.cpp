/*
 * Validates UTF-8 by skipping ASCII bytes, eight at a time where possible, and handing each other
 * byte to utf8proc_iterate, which decodes one whole sequence.
 */
#include "store/utf8_check.h"

#include <utf8proc.h>

#include <cstdint>
#include <cstring>

namespace kavix {

bool is_valid_utf8(std::string_view text) {
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  std::size_t at = 0;
  const std::size_t n = text.size();
  while (at < n) {
    if (at + 8 <= n) {
      std::uint64_t word = 0;
      std::memcpy(&word, p + at, 8);
      // The mask keeps each byte's top bit; zero means all eight bytes are ASCII.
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
    // A negative length is utf8proc's error for a malformed sequence.
    if (len <= 0) return false;
    at += static_cast<std::size_t>(len);
  }
  return true;
}

}  // namespace kavix
