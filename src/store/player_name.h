#pragma once
// The player name as stored: only ASCII letters, digits, space, '-', '.' and '_', at most 16 of
// them, then trimmed of spaces. It can hold no line break, '=' or comma, so it is safe in a line.
#include <string>
#include <string_view>

namespace kavix {

inline constexpr std::size_t kMaxPlayerNameChars = 16;

std::string clean_player_name(std::string_view text);

}  // namespace kavix
