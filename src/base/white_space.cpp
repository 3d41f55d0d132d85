/*
 * Measures and trims Unicode white space. space_length_at answers the byte length of a space
 * character at an index, decoding non-ASCII bytes with decode_utf8, and trim_spaces_at_ends
 * applies it from both ends.
 */
#include "base/white_space.h"

#include "base/utf8.h"

namespace kavix {

std::size_t space_length_at(std::string_view s, std::size_t at) {
  const auto c = static_cast<unsigned char>(s[at]);
  if (c < 0x80) return is_unicode_space(c) ? 1 : 0;
  char32_t cp = 0;
  const std::size_t len = decode_utf8(s, at, cp);
  return len > 0 && is_unicode_space(cp) ? len : 0;
}

std::string_view trim_spaces_at_ends(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size()) {
    const std::size_t n = space_length_at(s, begin);
    if (n == 0) break;
    begin += n;
  }
  std::size_t end = s.size();
  while (end > begin) {
    // The last character starts at most three bytes before the end.
    std::size_t lead = end - 1;
    while (lead > begin && end - lead < 4 && (static_cast<unsigned char>(s[lead]) & 0xC0) == 0x80) --lead;
    const std::size_t n = space_length_at(s, lead);
    // The space found at lead must end exactly at end; a non-space or a malformed tail stops the
    // trim.
    if (n == 0 || lead + n != end) break;
    end = lead;
  }
  return s.substr(begin, end - begin);
}

}  // namespace kavix
