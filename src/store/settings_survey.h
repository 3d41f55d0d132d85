#pragma once
// A look at the settings file that changes nothing: whether the game could load it and how many
// runs it would find. Unlike load_settings, which sets an unusable file aside (and leaves the
// notice for the next trainer start) and clears away temporary files, this only reads, so the
// uninstall window can count runs without taking anything from the game.
//
// This module does not load the rest of the settings for use, nor repair anything.
#include <cstddef>
#include <filesystem>

namespace kavix {

struct SettingsSurvey {
  bool present = false;  // something stands at the file's name
  bool usable = false;   // the game would load it rather than set it aside
  std::size_t runs = 0;  // the run records it would load
};

// Reads the file whole under the same bounds as the game's load. Main thread.
SettingsSurvey survey_settings_file(const std::filesystem::path& path);

}  // namespace kavix
