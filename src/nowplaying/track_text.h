#pragma once
// The text rules of now playing beyond trimming (base/text_values.h trim_text): collapsing runs
// of white space into one space, lower case for track keys and name checks, and an
// ASCII-case-blind search for the credits the lyrics search cuts off.
//
// White space is Unicode's White_Space set, as trim_text has it; lower case is utf8proc's
// per-character mapping. Malformed UTF-8 bytes become U+FFFD where the text is rebuilt. Every
// function is pure and never fails.
#include <cstddef>
#include <string>
#include <string_view>

namespace kavix {

// The text trimmed, with every run of white space inside replaced by one space.
std::string collapse_white_space(std::string_view text);
// True when the text holds nothing but white space (or nothing).
bool is_blank(std::string_view text);
// Each character in lower case.
std::string lower_case(std::string_view text);
// The offset of the first occurrence of needle (ASCII) in text, ASCII letters matched in either
// case; npos when there is none.
std::size_t find_ascii_case_blind(std::string_view text, std::string_view needle);

}  // namespace kavix
