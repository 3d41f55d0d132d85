/*
 * Reads and writes clipboard text through SDL. Pasted text is trimmed by counting UTF-16 units,
 * and typed text has its line breaks stripped.
 */
#include "platform/clipboard.h"

#include <SDL.h>

#include "base/utf8.h"

namespace kavix {

std::string limit_utf16_units(std::string_view utf8, std::size_t max_units) {
  std::string out;
  std::size_t units = 0, i = 0;
  while (i < utf8.size() && units < max_units) {
    const char32_t c = next_utf8_char(utf8, i);
    // A code point at or above U+10000 needs a surrogate pair. With max_units 3, "ab😀" yields "ab"
    // followed by U+FFFD.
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

bool clipboard_set_text(std::string_view text) { return SDL_SetClipboardText(std::string(text).c_str()) == 0; }

std::string clipboard_get_text() {
  if (SDL_HasClipboardText() != SDL_TRUE) return {};
  char* text = SDL_GetClipboardText();
  if (text == nullptr) return {};
  std::string out = limit_utf16_units(text, kClipboardMaxUnits);
  // SDL allocated the text, so it must be released with SDL_free once it has been copied.
  SDL_free(text);
  return out;
}

std::string filter_typed_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\n' && c != '\r') out.push_back(c);
  return out;
}

}  // namespace kavix
