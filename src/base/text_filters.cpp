#include "base/text_filters.h"

#include "base/utf8.h"
#include "base/white_space.h"

namespace kavix {
namespace {

bool is_ascii_alnum(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }
bool is_hex_digit(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'F') || (c >= U'a' && c <= U'f'); }
bool is_account_char(char32_t c) { return is_ascii_alnum(c) || c == U'_'; }
bool is_player_char(char32_t c) { return is_ascii_alnum(c) || c == U' ' || c == U'-' || c == U'.' || c == U'_'; }
bool is_kept_in_config(char32_t c) { return c != U'\r' && c != U'\n' && c != U';' && c != U'=' && c != U'|'; }
bool is_name_separator(char c) { return c == ',' || c == '|' || c == ';' || c == '=' || c == '\r' || c == '\n'; }

// The first n characters that pass keep, walking the text once.
template <class Keep>
std::string keep_first(std::string_view text, std::size_t n, Keep keep) {
  std::string out;
  std::size_t kept = 0;
  for (std::size_t pos = 0; pos < text.size() && kept < n;) {
    const char32_t c = next_utf8_char(text, pos);
    if (!keep(c)) continue;
    append_utf8(out, c);
    ++kept;
  }
  return out;
}

}  // namespace

std::string keep_hex_digits(std::string_view text, std::size_t n) { return keep_first(text, n, is_hex_digit); }
std::string keep_account_name_chars(std::string_view text, std::size_t n) { return keep_first(text, n, is_account_char); }
std::string keep_player_name_chars(std::string_view text, std::size_t n) { return keep_first(text, n, is_player_char); }
std::string take_chars(std::string_view text, std::size_t n) {
  return keep_first(text, n, [](char32_t) { return true; });
}
std::string_view first_chars(std::string_view text, std::size_t n) {
  if (text.size() <= n) return text;  // a character is at least one byte
  std::size_t pos = 0;
  for (std::size_t kept = 0; pos < text.size() && kept < n; ++kept) next_utf8_char(text, pos);
  return text.substr(0, pos);
}
std::string_view read_player_text(std::string_view text) {
  return trim_text(first_chars(trim_text(text), kMaxPlayerTextChars));
}
std::string read_drill_name(std::string_view text) {
  // The separators are ASCII, so they are spaces for the trim before the cut as they will be after
  // it: the white space and separators in front go first, then the cut, then the rest is copied
  // with its separators made spaces and its end trimmed. However long the text, at most the cut's
  // bytes are copied.
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t n = is_name_separator(text[start]) ? 1 : space_length_at(text, start);
    if (n == 0) break;
    start += n;
  }
  std::string name(first_chars(text.substr(start), kMaxPlayerTextChars));
  for (char& c : name)
    if (is_name_separator(c)) c = ' ';
  name.resize(trim_text(name).size());  // the name starts with neither, so only its end is trimmed
  return name;
}
std::string strip_config_separators(std::string_view text) { return keep_first(text, text.size(), is_kept_in_config); }

std::string chars_to_string(std::span<const char32_t> chars) {
  std::string out;
  out.reserve(chars.size());
  for (char32_t c : chars) append_utf8(out, c);
  return out;
}

}  // namespace kavix
