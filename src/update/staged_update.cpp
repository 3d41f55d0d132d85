/*
 * update_slot hands out one function-local static slot whose mutex guards the staged update and
 * whose atomic flag records a restart request; relaunch_after_update starts the executable in the
 * staged folder, in its own session, only once both are set.
 */
#include "update/staged_update.h"

#include "platform/spawn.h"
#include "update/install_folder.h"

namespace kavix {

UpdateSlot& update_slot() {
  static UpdateSlot slot;
  return slot;
}

void stage_update(UpdateSlot& slot, StagedUpdate update) {
  std::lock_guard lock(slot.mutex);
  slot.staged = std::move(update);
}

std::optional<std::string> staged_update_version(UpdateSlot& slot) {
  std::lock_guard lock(slot.mutex);
  if (!slot.staged) return std::nullopt;
  return slot.staged->version;
}

void request_update_restart(UpdateSlot& slot) { slot.restart.store(true, std::memory_order_relaxed); }

bool relaunch_after_update(UpdateSlot& slot) {
  if (!slot.restart.load(std::memory_order_relaxed)) return false;
  std::optional<std::filesystem::path> folder;
  {
    std::lock_guard lock(slot.mutex);
    // The folder is copied out so the program is started without the mutex held.
    if (slot.staged) folder = slot.staged->folder;
  }
  if (!folder) return false;
  return start_program(
      {.program = (*folder / kExecutableName).string(), .folder = *folder, .own_session = true});
}

}  // namespace kavix
