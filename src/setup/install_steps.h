#pragma once
// Installing for the current user, with no administrator rights: the running executable copied
// into the install folder as "kavix" (mode 0755), the app icon, the launcher in the applications
// menu and, when chosen, on the desktop, and the uninstall entry that names the folder and lists
// every folder the install made, so the uninstall can take them away again once they are empty.
// A folder whose path is longer than the entry gives back (1023 characters) is refused, and so
// is one whose path is not UTF-8 text (launchers could not start a program there).
//
// The install worker (the setup window's Install button) runs three steps, each lasting at
// least 0.55 s on screen, then pauses 0.25 s and reports done:
//
//   step  work                                  progress.step afterwards
//   0     copy the executable                   1   ("Copying Kavix")
//   1     shortcuts                             2   ("Adding shortcuts")
//   2     uninstall entry                       3   ("Adding Kavix to Installed apps")
//
// Only the copy can fail; its failure is reported in a sentence of copy_error_message after a
// 0.4 s pause, and the folder is left as it was (folders the copy made are removed again). The
// copy waits for the folder's lock (an update
// check may be downloading into the folder) at most a minute, saying so on screen (or, for the
// silent install, on standard error), then fails; it goes through a new file of its own and an
// atomic swap that keeps the replaced executable as "kavix.old" (update/executable_swap.h), so
// no moment leaves the folder without a whole "kavix". When the folder vanishes under the copy
// (an uninstall's delayed clean-up removing it at that moment), the copy makes it again.
//
// The silent install (--install-only) runs the same three steps without a window, with the menu
// launcher only, and tells its caller what failed: the copy (nothing was installed), or the parts
// of an install that could not be written (a launcher, the icon, the uninstall entry), each in a
// sentence of install_shortfall_message.
//
// This module does not decide where to install (update/install_folder.h), nor draw anything.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "setup/setup_progress.h"
#include "update/executable_swap.h"

namespace kavix {

struct InstallJob {
  std::filesystem::path folder;                  // the install folder, as the window showed it
  bool start_menu_shortcut = true;               // a launcher in the applications menu
  bool desktop_shortcut = false;                 // a launcher in the desktop folder
  std::shared_ptr<SetupProgress> progress;       // shared with the window
  std::optional<std::filesystem::path> exe;      // the executable to copy; none: the running one
  SetupTimings timings;
};

// The install worker's body. Reports only through job.progress. Worker thread.
void install_thread_main(InstallJob job);

// Copies exe into folder as "kavix", keeping a replaced one as "kavix.old"; copies nothing when
// exe already lies in folder. Before anything is written, a folder path longer than the
// uninstall entry gives back is refused (filename_too_long), and so is one that is not UTF-8
// (illegal_byte_sequence). The folder's lock is waited for as wait says (device_or_resource_busy
// when the wait runs out). Folders it makes are appended to created, outermost first; when the
// copy fails they are removed again (and not appended). The I/O failure, or none. Any thread.
std::error_code copy_self_to(const std::filesystem::path& exe, const std::filesystem::path& folder,
                             std::vector<std::filesystem::path>* created = nullptr, const LockWait& wait = {});

// The sentence the player reads when the copy into folder failed.
std::string copy_error_message(std::error_code failure, std::string_view folder);

// The sentence the player reads while an install or uninstall waits up to limit for another copy
// of the program to let go of the install folder; where names the folder.
std::string folder_wait_message(std::string_view where, std::chrono::milliseconds limit);

// The launcher files: the applications menu's and the desktop folder's; none when the folder
// cannot be found.
std::optional<std::filesystem::path> start_menu_shortcut_path();
std::optional<std::filesystem::path> desktop_shortcut_path();

// A part of an install that could not be written, though the program itself was copied.
struct InstallShortfall {
  enum class Part { MenuLauncher, DesktopLauncher, Icon, UninstallEntry };
  Part part = Part::MenuLauncher;
  std::filesystem::path file;  // the file that could not be written
  int error = 0;               // the errno of the step that failed
};

// The sentence the player reads for a part of the install that could not be written.
std::string install_shortfall_message(const InstallShortfall& shortfall);

// Writes the app icon and the chosen launchers for target, started in folder. Folders it makes
// are appended to created. One failing part does not stop the others; what could not be written
// (the icon once, for its first size that failed). Any thread.
std::vector<InstallShortfall> make_shortcuts(const std::filesystem::path& target, const std::filesystem::path& folder,
                                             bool start_menu, bool desktop,
                                             std::vector<std::filesystem::path>* created = nullptr);

// Writes the uninstall entry for the executable installed in folder, listing the folders the
// install made (the entry's own folder too, when writing it makes one). The entry when it could
// not be written, else none.
std::optional<InstallShortfall> register_install(const std::filesystem::path& installed,
                                                 const std::filesystem::path& folder,
                                                 std::vector<std::filesystem::path> created);

// Starts "kavix" in folder with args, in that folder, without waiting. True when it started.
bool launch_installed(const std::filesystem::path& folder, const std::vector<std::string>& args);

// What the silent install did.
struct InstallOutcome {
  std::error_code copy_failure;              // the copy failed: nothing was installed
  std::vector<InstallShortfall> shortfalls;  // installed, but these parts could not be written
};

// The three install steps without a window, the menu launcher only. The copy waits for the folder
// as wait says. Main thread, at start-up.
InstallOutcome silent_install(const std::filesystem::path& exe, const std::filesystem::path& folder,
                              const LockWait& wait = {});

}  // namespace kavix
