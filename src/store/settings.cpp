/*
 * Finds the settings file in the data folder, gives the record's defaults, and picks a drill's
 * horizontal field of view.
 */
#include "store/settings.h"

#include "games/field_of_view.h"
#include "platform/folders.h"

namespace kavix {

std::optional<std::filesystem::path> settings_path() {
  auto folder = data_folder();
  if (!folder) return std::nullopt;
  return *folder / "kavix.cfg";
}

Settings default_settings() { return Settings{}; }

float screen_fov(const Settings& settings, float aspect) {
  // With matching on, the stored fov is ignored and the view comes from the game's own field of
  // view and the area's aspect.
  if (!settings.fov_match) return settings.fov;
  return matched_screen_fov(settings.game, settings.game_fov, aspect);
}

}  // namespace kavix
