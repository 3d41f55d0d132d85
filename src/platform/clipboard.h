#pragma once
// The system clipboard as Unicode text, and the filter applied to pasted text.
#include <string>
#include <string_view>

namespace kavix {

inline constexpr std::size_t kClipboardMaxUnits = 4096;  // UTF-16 units read at most

bool clipboard_set_text(std::string_view text);
// At most 4,096 UTF-16 units of the clipboard's text; invalid sequences become U+FFFD; empty
// when the clipboard holds no text or cannot be read.
std::string clipboard_get_text();
// The text with every line feed and carriage return removed.
std::string filter_typed_text(std::string_view text);
// The first max_units UTF-16 units of UTF-8 text, as UTF-8; invalid bytes and a surrogate pair
// cut in half become U+FFFD.
std::string limit_utf16_units(std::string_view utf8, std::size_t max_units);

}  // namespace kavix
