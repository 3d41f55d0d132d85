#pragma once
// What this start of the one executable is for: the setup window, the uninstall window, the
// trainer, or an immediate exit after a silent uninstall, a silent install or an update check.
//
// The decision is a pure function of what the start can see (decide_startup_mode); the probes
// that gather it read the command line, the environment, the running executable's path and the
// install folder (read_startup_inputs). Rules, first that applies decides:
//
//   1. KAVIX_SETUP_SHOT and KAVIX_SETUP_SCREEN both set (valid UTF-8): the uninstall window when
//      the screen starts with "u" and is not "update", else the setup window.
//   2. "--uninstall": with "--quiet" the silent uninstall, then exit; else the uninstall window.
//   3. No install folder: the trainer.
//   4. "kavix.old" in the install folder is deleted (every start that gets here), and so are the
//      new executables that copies killed while writing one left behind, unless another copy is
//      writing one right now.
//   5. "--check-update": one update check; the process ends with 0 when it staged an update, 1
//      when not.
//   6. KAVIX_SHOT, KAVIX_PORTABLE or KAVIX_DEMO present, or the executable lies in a build tree
//      (its path holds "/target/" lower-cased, or its folder holds CMakeCache.txt): the trainer,
//      run in place.
//   7. The executable lies in the install folder: the trainer.
//   8. "--install-only": the silent install, then exit: with code 1 when nothing was installed.
//   9. The setup window.
// Arguments match whole, byte for byte, anywhere in the command line, in any order.
//
// This module reports nothing to the player but lines on standard error: when rule 6 sets
// "--install-only" aside; when the silent install or uninstall waits for another copy that holds
// the install folder; when the silent install installed nothing (the sentence the setup window's
// failed screen shows for the same failure); and for each part of an install that could not be
// written (a launcher, the icon, the uninstall entry). A probe that fails makes its rule not
// apply.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "setup/setup_window.h"
#include "update/staged_update.h"  // relaunch_after_update, reached by the frame tick through here
#include "update/update_thread.h"

namespace kavix {

enum class StartupMode {
  SetupWindow = 0,      // run_setup_window(false), then return
  UninstallWindow = 1,  // run_setup_window(true), then return
  Run = 2,              // the trainer
  Exit = 3,             // return at once with exit code 0
};

struct StartupInputs {
  std::vector<std::string> args;                        // the whole command line, the program's path included
  std::optional<std::string> setup_shot;                // KAVIX_SETUP_SHOT, when valid UTF-8
  std::optional<std::string> setup_screen;              // KAVIX_SETUP_SCREEN, when valid UTF-8
  bool in_place_variable = false;                       // KAVIX_SHOT, KAVIX_PORTABLE or KAVIX_DEMO present
  std::optional<std::filesystem::path> exe;             // the running executable; none when unreadable
  bool exe_in_build_tree = false;                       // the executable's folder holds CMakeCache.txt
  std::optional<std::filesystem::path> install_folder;  // install_dir()
  bool runs_from_install_dir = false;                   // the executable lies in the install folder
};

// What startup_mode does before answering.
enum class StartupAction {
  None,
  SilentUninstall,  // rule 2
  CheckUpdate,      // rule 5: ends the process
  SilentInstall,    // rule 8: may end the process (with 1, when nothing was installed)
};

struct StartupDecision {
  StartupMode mode = StartupMode::Run;
  StartupAction action = StartupAction::None;
  bool delete_old_executable = false;  // rule 4: kavix.old and abandoned new executables
  std::optional<std::string> notice;   // one line for standard error: an argument this start ignores, and why
};

// The rules above. Pure.
StartupDecision decide_startup_mode(const StartupInputs& in);

// The probes, for a command line and a running executable (none: unreadable).
StartupInputs read_startup_inputs(std::vector<std::string> args, std::optional<std::filesystem::path> exe);

// The decision for this process, with its actions carried out. May end the process
// (--check-update). Main thread, first thing, before any other thread exists.
StartupMode startup_mode(int argc, char** argv);

// One update check on the calling thread: true when it staged an update.
bool check_update_now();

}  // namespace kavix
