/*
 * Keeps the starred drill list in Settings: toggle_favourite adds a name at the end or, when the
 * name is present, removes every copy of it through remove_name.
 */
#include "store/favourites.h"

#include <algorithm>

#include "store/settings.h"

namespace kavix {

void remove_name(std::vector<std::string>& list, std::string_view name) {
  std::erase_if(list, [&](const std::string& s) { return s == name; });
}

void toggle_favourite(Settings& settings, std::string_view drill) {
  if (std::find(settings.favs.begin(), settings.favs.end(), drill) != settings.favs.end())
    remove_name(settings.favs, drill);
  else
    settings.favs.emplace_back(drill);
}

}  // namespace kavix
