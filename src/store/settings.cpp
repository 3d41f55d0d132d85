#include "store/settings.h"

#include "platform/folders.h"

namespace kavix {

std::optional<std::filesystem::path> settings_path() {
  auto folder = data_folder();
  if (!folder) return std::nullopt;
  return *folder / "kavix.cfg";
}

Settings default_settings() { return Settings{}; }

}  // namespace kavix
