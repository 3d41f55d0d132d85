#pragma once
// Uninstalling for the current user: the launchers and the app icon, on request the player's runs
// and settings, the executables and the install folder itself, and last of all the uninstall
// entry. The folders the install made (the entry lists them) go too once they are empty: right
// away, and again in the delayed clean-up once the install folder is gone. A folder that holds
// anything else stays, and the player's data folder is never among them.
//
// The uninstall worker (the window's Remove button) runs its steps, each lasting at least 0.5 s
// on screen, then pauses 0.25 s and reports done; it never reports an error:
//
//   step  work                                       progress.step afterwards
//   0     remove the launchers and the icon          1
//   1     take the folder from the updater (below),  2
//         then remove the empty folders the install
//         made
//   2     delete the data folder (only when asked)   3
//   last  nothing: the folder is cleaned up after    3, or 4 with the data step
//         the window has closed
//
// An uninstall can be repeated: cut short at any moment before its clean-up has started (killed
// while it waits for the folder, say), it leaves the entry there, marked as being uninstalled,
// still naming the folder and the folders the install made; run again, from the installed copy or through the
// uninstall window, it removes whatever of the install is left. Without an entry it still cleans
// the folder the running copy lies in when that is the install folder (update/install_folder.h).
//
// Uninstall and update exclude each other. An update check installs only into the folder the
// uninstall entry names unmarked, and holds the folder's lock from before its download until
// after it rewrote the entry (update/update_check.h). So the uninstall marks the entry first (a
// check in flight sees that and stops), waits for the folder's lock, saying so, at most a minute;
// marks the entry again under the lock (a check that swapped in at that very moment wrote it
// anew) and removes every download left in the folder ("kavix.new", "kavix.new.*"). Once it lets
// go, no check will write to the folder again.
//
// The delayed clean-up is a separate process that outlives the program: /bin/sh running a fixed
// script that waits 2 s, takes the folder's lock (as every writer of an executable does, so it
// never deletes a file an install is writing), deletes those of "kavix", "kavix.old",
// "kavix.new" and "kavix.new.*" in the folder that are the very files the uninstall left there
// (same device and inode as when it was scheduled; an install since then put in files of its
// own, which stay), removes the folder, then each folder the install made, each only if it is
// empty by then. The folders and the files' identities reach it as arguments, never inside the
// script text, so no path can change what runs. Once it has started, the uninstall deletes the
// entry. It cleans the folder the uninstall entry named when the uninstall began (the caller
// reads it first), or the running copy's own install folder, never another default folder.
//
// This module does not ask the player anything or send the feedback (setup/uninstall_feedback.h).
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "setup/setup_progress.h"
#include "update/executable_swap.h"

namespace kavix {

struct UninstallJob {
  std::shared_ptr<SetupProgress> progress;             // shared with the window
  bool delete_user_data = false;                       // also delete the runs and settings
  SetupTimings timings;
  std::vector<std::filesystem::path> created_folders;  // made by the install, read before the entry goes
  std::optional<std::filesystem::path> folder;         // the folder to uninstall (uninstall_folder), read first
};

// The uninstall worker's body. Reports only through job.progress. Worker thread.
void uninstall_thread_main(UninstallJob job);

// Deletes both launcher files and the app icon; missing files and failures are ignored. Any thread.
void remove_shortcuts();

// Removes each of these folders that is empty, deepest first; never the data folder. Any thread.
void remove_created_folders(const std::vector<std::filesystem::path>& folders);

// Deletes the uninstall entry; failures are ignored. Any thread.
void delete_uninstall_entry();

// Takes the install folder from the updater, as the header says: the entry marked, the folder's
// lock (waited for as wait says), the entry marked again, the downloads left in the folder. An
// entry that cannot be marked is deleted instead. Without a folder only the mark is set; when
// the wait runs out, the delayed clean-up removes the downloads. Failures are ignored. Any
// thread.
void unregister_install(const std::optional<std::filesystem::path>& folder, const LockWait& wait = {});

// Deletes the data folder (the settings with the run history, the drills file); failures are
// ignored. Any thread.
void remove_user_data();

// Ends an uninstall: starts the delayed clean-up of folder and then of the folders the install
// made, and once it has started deletes the entry marked by unregister_install. Nothing happens
// when the entry names folder unmarked (an install put Kavix back there meanwhile). Without a
// folder, only a marked entry is deleted. True when the clean-up process started. Main thread,
// as the program ends.
bool schedule_self_delete(const std::optional<std::filesystem::path>& folder,
                          const std::vector<std::filesystem::path>& created = {});

// The silent uninstall (--uninstall --quiet): launchers, the folder from the updater
// (unregister_install, waiting for it as wait says), the empty folders the install made, then the
// clean-up of the folder and the entry (schedule_self_delete). The player's data stays. Main
// thread, at start-up.
void silent_uninstall(const LockWait& wait = {});

}  // namespace kavix
