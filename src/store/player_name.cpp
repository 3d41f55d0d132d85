#include "store/player_name.h"

namespace kavix {

std::string clean_player_name(std::string_view text) {
  std::string kept;
  for (const char c : text) {
    if (kept.size() >= kMaxPlayerNameChars) break;
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                    c == '-' || c == '.' || c == '_';
    if (ok) kept.push_back(c);
  }
  const std::size_t begin = kept.find_first_not_of(' ');
  if (begin == std::string::npos) return {};
  return kept.substr(begin, kept.find_last_not_of(' ') - begin + 1);
}

}  // namespace kavix
