/*
 * Text helpers for now playing: collapsing white space, per-character lower case through utf8proc,
 * and an ASCII-case-blind search. The first two decode with next_utf8_char and rebuild with
 * append_utf8, so their output is re-encoded UTF-8.
 */
#include "nowplaying/track_text.h"

#include <utf8proc.h>

#include "base/ascii_case.h"
#include "base/text_values.h"
#include "base/utf8.h"

namespace kavix {
namespace {

// Unicode White_Space: the separators (Zs, Zl, Zp) and the controls U+0009..000D and U+0085.
bool is_white_space(char32_t c) {
  if (c == 0x85 || (c >= 0x09 && c <= 0x0d)) return true;
  const utf8proc_category_t cat = utf8proc_category(static_cast<utf8proc_int32_t>(c));
  return cat == UTF8PROC_CATEGORY_ZS || cat == UTF8PROC_CATEGORY_ZL || cat == UTF8PROC_CATEGORY_ZP;
}

}  // namespace

std::string collapse_white_space(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool gap = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = next_utf8_char(text, pos);
    if (is_white_space(c)) {
      // A white-space run marks a gap only once some text is already out, which drops leading
      // white space. A trailing run leaves gap set with nothing after it, so it is dropped too.
      // Example: "  a \t b " gives "a b".
      gap = !out.empty();
      continue;
    }
    if (gap) out.push_back(' ');
    gap = false;
    append_utf8(out, c);
  }
  return out;
}

bool is_blank(std::string_view text) { return trim_text(text).empty(); }

std::string lower_case(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();)
    append_utf8(out, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(next_utf8_char(text, pos)))));
  return out;
}

std::size_t find_ascii_case_blind(std::string_view text, std::string_view needle) {
  if (needle.size() > text.size()) return std::string_view::npos;
  // Tries each start offset where the needle still fits. An empty needle matches at 0.
  for (std::size_t i = 0; i + needle.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < needle.size() && ascii_lower(text[i + k]) == ascii_lower(needle[k])) ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

}  // namespace kavix
