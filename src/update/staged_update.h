#pragma once
// The hand-off between the update thread and the trainer: the version an update put in place,
// and the player's wish to restart into it.
//
//   update thread   stage_update (once, after the new executable was swapped in)
//   main thread     staged_update_version (once a frame, for the sidebar's update banner)
//   main thread     request_update_restart (the banner's restart button, with the quit request)
//   main thread     relaunch_after_update (at quit, after the settings are saved)
//
// The slot remembers the folder the update went into, so the restart starts the very file that
// was checked and swapped in, not whatever folder the uninstall entry names by then.
//
// This module does not download or check anything, and the restart starts nothing unless an
// update was staged and the player asked for it.
#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace kavix {

struct StagedUpdate {
  std::string version;           // the version now in "kavix"
  std::filesystem::path folder;  // the install folder it was swapped into
};

struct UpdateSlot {
  std::mutex mutex;
  std::optional<StagedUpdate> staged;   // written by the update thread, under mutex
  std::atomic<bool> restart{false};     // written by the main thread, read at quit
};

// The process-wide slot the trainer reads.
UpdateSlot& update_slot();

// Stores a staged update, replacing an earlier one. Update thread (or --check-update).
void stage_update(UpdateSlot& slot, StagedUpdate update);

// A copy of the staged version; none until an update is staged. Main thread, once a frame.
std::optional<std::string> staged_update_version(UpdateSlot& slot = update_slot());

// The player asked to restart into the staged version. Main thread.
void request_update_restart(UpdateSlot& slot = update_slot());

// At quit: when a restart was asked for and an update is staged, starts "kavix" in the folder it
// went into, without arguments, with that folder as working folder, and does not wait. True when
// it started. Main thread.
bool relaunch_after_update(UpdateSlot& slot = update_slot());

}  // namespace kavix
