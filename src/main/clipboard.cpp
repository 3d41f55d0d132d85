/*
 * Carries text between the window clipboard and the program as UTF-8. clipboard_get_text reads the
 * clipboard and re-encodes it through decode_one and append_utf8, stopping at kClipboardMaxUnits
 * UTF-16 units, with each invalid byte becoming U+FFFD. clipboard_set_text hands the text to the
 * window unchanged. filter_typed_text strips line breaks from typed input.
 */
#include "main/clipboard.h"

#include "vantleui-window/window.h"

namespace kavix {
namespace {

// Encodes one code point as 1 to 4 UTF-8 bytes chosen by its range: U+00E9 gives 0xC3 then 0xA9.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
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

// Decodes one UTF-8 sequence at s[i]; returns U+FFFD and advances one byte when it is invalid.
char32_t decode_one(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  // The lead byte sets the length: 0xxxxxxx is 1 byte, 110xxxxx 2, 1110xxxx 3 and 11110xxx 4. A
  // continuation byte or any other lead gives 0.
  int len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
  // A sequence cut off by the end of the text is replaced by one U+FFFD, and only one byte is
  // skipped, so the bytes after it are decoded again.
  if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t c = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((b >> 6) != 2) {
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (b & 0x3F);
  }
  const char32_t min_for_len[5] = {0, 0, 0x80, 0x800, 0x10000};
  // Overlong forms, values above U+10FFFF and surrogates are rejected: C0 80 decodes to 0, which
  // is below 0x80.
  if (c < min_for_len[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += static_cast<std::size_t>(len);
  return c;
}

}  // namespace

std::string limit_utf16_units(std::string_view utf8, std::size_t max_units) {
  std::string out;
  std::size_t units = 0, i = 0;
  while (i < utf8.size() && units < max_units) {
    const char32_t c = decode_one(utf8, i);
    // Code points above U+FFFF take two UTF-16 units, the others one.
    const std::size_t need = c >= 0x10000 ? 2 : 1;
    if (units + need > max_units) {
      append_utf8(out, 0xFFFD);  // only the high half of the pair fits
      break;
    }
    if (c == 0) break;  // the text ends at the first zero unit
    append_utf8(out, c);
    units += need;
  }
  return out;
}

bool clipboard_set_text(std::string_view text) { return window_set_clipboard_text(std::string(text)); }

std::string clipboard_get_text() { return limit_utf16_units(window_clipboard_text(), kClipboardMaxUnits); }

// Only CR and LF bytes are dropped. They never occur inside a multi-byte UTF-8 sequence, so the
// other characters pass through unchanged.
std::string filter_typed_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\n' && c != '\r') out.push_back(c);
  return out;
}

}  // namespace kavix
