#pragma once
// Character filters that clean what a player types, or what a file or a server supplies, before
// it is stored or shown; and the conversion from a list of characters to text that the signature
// code and the ellipsis fit use.
//
// Characters are Unicode scalar values and limits count characters, not bytes. Input is UTF-8; a
// malformed byte reads as U+FFFD (which no filter keeps, and take_chars passes on as U+FFFD).
// Every function is pure, keeps no state and never fails.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kavix {

// A sentence a host hands the UI (an error it answers, a lyric line) is cut to this many
// characters: more than a line of the UI shows, and little enough to lay out every frame.
inline constexpr std::size_t kMaxSentenceChars = 200;

// A name or description the player's own files give (a drill's name, skill and description, a
// playlist's name and the drill names it lists, the drill a stored run names) is read as at most
// this many characters. No page shows more of one whole: the longest place, a drill's name on one
// line at 13.5 px across a 3440 × 1440 window (2,580 logical pixels), holds some 1,160 of the
// narrowest glyph. A text of this length costs a frame microseconds to measure.
inline constexpr std::size_t kMaxPlayerTextChars = 1200;

// The first n ASCII hexadecimal digits (0-9, A-F, a-f) of the text, in order.
std::string keep_hex_digits(std::string_view text, std::size_t n);
// The first n ASCII letters, ASCII digits or underscores.
std::string keep_account_name_chars(std::string_view text, std::size_t n);
// The first n ASCII letters, ASCII digits, spaces, hyphens, full stops or underscores.
std::string keep_player_name_chars(std::string_view text, std::size_t n);
// The first n characters; the whole text when it has n or fewer.
std::string take_chars(std::string_view text, std::size_t n);
// The same cut as a view into the text: a well-formed character is never split, and a malformed
// byte counts as one character (it is kept as it stands, not as U+FFFD).
std::string_view first_chars(std::string_view text, std::size_t n);
// A text from the player's files as it is read: trimmed, cut to kMaxPlayerTextChars characters and
// trimmed again, as if the file had stopped there. So a cut text, like any other, has no white
// space at its ends and reads back the same from every line that stores it (trimmed on reading).
std::string_view read_player_text(std::string_view text);
// A drill's name (and its skill, which every run line stores beside it) from the player's text:
// every character that separates a stored list (the run line's commas, the starred drills'
// vertical bars, a playlist's semicolons, the equals sign a playlist line drops, carriage returns
// and line feeds) made a space, then read as read_player_text reads a text. Every reader of a
// stored name uses it (drills.cfg's sections, run lines, the starred drills, playlist lines), and
// a name it gave reads back unchanged from each: read_drill_name(read_drill_name(x)) equals
// read_drill_name(x). Empty when nothing but separators and white space was given.
std::string read_drill_name(std::string_view text);
// The text without carriage returns, line feeds, semicolons, equals signs or vertical bars, so it
// can stand as a value of a settings line.
std::string strip_config_separators(std::string_view text);

// The UTF-8 text of these characters; a value that is not a Unicode scalar becomes U+FFFD.
std::string chars_to_string(std::span<const char32_t> chars);

}  // namespace kavix
