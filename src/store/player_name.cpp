/*
 * Keeps only the characters keep_player_name_chars allows, up to kMaxPlayerNameChars, then trims
 * spaces from both ends; an all-space name becomes empty.
 */
#include "store/player_name.h"

#include "base/text_filters.h"

namespace kavix {

std::string clean_player_name(std::string_view text) {
  const std::string kept = keep_player_name_chars(text, kMaxPlayerNameChars);
  const std::size_t begin = kept.find_first_not_of(' ');
  if (begin == std::string::npos) return {};
  return kept.substr(begin, kept.find_last_not_of(' ') - begin + 1);
}

}  // namespace kavix
