#pragma once
// What "Also delete my runs and settings" would take away: a look into the data folder when the
// uninstall window opens, so its sentence tells the truth. Nothing is changed on disk.
//
// Runs are counted as the game would load them. Besides runs the folder may hold settings, a
// settings file the game can't read or has set aside (kavix.unreadable*.cfg), a drills.cfg the
// player edited, and other files (exports, old drills); the built-in drills.cfg the game writes
// itself, the lock a playing copy holds (kavix.lock) and temporary files of killed saves are
// nothing of the player's.
//
// This module does not delete anything (setup/uninstall_steps.h does).
#include <cstdint>

namespace kavix {

struct SavedFiles {
  bool settings = false;             // a settings file the game reads
  bool unreadable_settings = false;  // one it can't read, or has set aside
  bool edited_drills = false;        // drills.cfg is not the built-in library
  bool other = false;                // any other file or folder
  bool any() const { return settings || unreadable_settings || edited_drills || other; }
};

struct DataFolderSurvey {
  std::uint64_t runs = 0;  // run records the game would load
  SavedFiles files;
};

// The data folder as it is now; all empty without one. Main thread.
DataFolderSurvey survey_data_folder();

}  // namespace kavix
