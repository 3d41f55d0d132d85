/*
 * Decides what this start of the executable is for and carries out the actions that must come
 * before that answer. startup_mode gathers the probes with read_startup_inputs and hands them to
 * the pure decide_startup_mode. It then prints any notice and deletes the old executable, plus
 * abandoned new ones under the folder lock. Last, it runs the chosen silent uninstall, update
 * check or silent install. The helpers in the anonymous namespace serve the probes and the silent
 * actions' standard-error lines.
 */
#include "setup/startup_mode.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/ascii_case.h"
#include "base/utf8.h"
#include "platform/own_executable.h"
#include "setup/install_steps.h"
#include "setup/uninstall_steps.h"
#include "update/executable_swap.h"
#include "update/install_folder.h"
#include "update/update_check.h"

namespace kavix {
namespace {

// Matches whole arguments byte for byte, args[0] included: "--quiet=1" does not match "--quiet".
bool has_arg(const StartupInputs& in, std::string_view arg) {
  return std::find(in.args.begin(), in.args.end(), arg) != in.args.end();
}

// An unset variable and one that is not valid UTF-8 both read as absent.
std::optional<std::string> unicode_env(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || !is_valid_utf8(v)) return std::nullopt;
  return std::string(v);
}

bool path_names_target_folder(const std::filesystem::path& exe) {
  // Lower-cased first, so ".../Kavix/TARGET/debug/kavix" also counts as a build folder.
  const std::string text = to_ascii_lower(exe.string());
  return text.find("/target/") != std::string::npos;
}

// The wait for an install folder that another copy holds, said on standard error.
LockWait waiting_on_standard_error(std::string folder) {
  // The default LockWait supplies the limit; the folder is moved into the callback, so the
  // callback owns its text after this returns.
  const LockWait wait;
  return {.limit = wait.limit, .on_wait = [folder = std::move(folder), limit = wait.limit] {
            std::fprintf(stderr, "kavix: %s\n", folder_wait_message(folder, limit).c_str());
          }};
}

// The silent install, saying on standard error what failed: when nothing was installed, one line
// and the process ends with 1; when a part of the install could not be written, a line for each
// (the program is installed, and the process ends with 0).
void run_silent_install(const StartupInputs& in) {
  const std::string folder = in.install_folder->string();
  std::error_code why;
  // A readable executable in the inputs wins; otherwise the path is probed again, and on failure
  // the outcome is built from that error.
  const std::optional<std::filesystem::path> exe = in.exe ? in.exe : own_executable_path(&why);
  const InstallOutcome outcome =
      exe ? silent_install(*exe, *in.install_folder, waiting_on_standard_error(folder)) : InstallOutcome{why};
  // Nothing installed: one line and exit 1; shortfalls only print, so the caller still returns
  // Exit, ending with 0.
  if (outcome.copy_failure) {
    std::fprintf(stderr, "kavix: %s\n", copy_error_message(outcome.copy_failure, folder).c_str());
    std::exit(1);
  }
  for (const InstallShortfall& part : outcome.shortfalls)
    std::fprintf(stderr, "kavix: %s\n", install_shortfall_message(part).c_str());
}

}  // namespace

StartupDecision decide_startup_mode(const StartupInputs& in) {
  // Needs both variables; an empty screen name falls to the setup window, "uninstall_done" gives
  // the uninstall window, "update" the setup window.
  if (in.setup_shot && in.setup_screen) {
    const std::string& screen = *in.setup_screen;
    const bool uninstall_scene = !screen.empty() && screen[0] == 'u' && screen != "update";
    return {uninstall_scene ? StartupMode::UninstallWindow : StartupMode::SetupWindow};
  }
  if (has_arg(in, "--uninstall")) {
    if (has_arg(in, "--quiet")) return {StartupMode::Exit, StartupAction::SilentUninstall};
    return {StartupMode::UninstallWindow};
  }
  // Returns before any decision sets delete_old_executable, so without an install folder nothing
  // is deleted.
  if (!in.install_folder) return {StartupMode::Run};
  // The third field is delete_old_executable; every decision from here on sets it.
  if (has_arg(in, "--check-update")) return {StartupMode::Exit, StartupAction::CheckUpdate, true};
  // The build-tree test needs a known executable path.
  const bool build_tree = in.exe && (in.exe_in_build_tree || path_names_target_folder(*in.exe));
  if (in.in_place_variable || build_tree) {
    StartupDecision run{StartupMode::Run, StartupAction::None, true};
    if (has_arg(in, "--install-only")) {
      run.notice = std::string("kavix: --install-only ignored: this copy runs in place, ") +
                   (in.in_place_variable ? "as KAVIX_SHOT, KAVIX_PORTABLE or KAVIX_DEMO is set"
                                         : "as it lies in a build folder");
    }
    return run;
  }
  if (in.runs_from_install_dir) return {StartupMode::Run, StartupAction::None, true};
  if (has_arg(in, "--install-only")) return {StartupMode::Exit, StartupAction::SilentInstall, true};
  return {StartupMode::SetupWindow, StartupAction::None, true};
}

StartupInputs read_startup_inputs(std::vector<std::string> args, std::optional<std::filesystem::path> exe) {
  StartupInputs in;
  in.args = std::move(args);
  in.setup_shot = unicode_env("KAVIX_SETUP_SHOT");
  in.setup_screen = unicode_env("KAVIX_SETUP_SCREEN");
  in.in_place_variable = std::getenv("KAVIX_SHOT") != nullptr || std::getenv("KAVIX_PORTABLE") != nullptr ||
                         std::getenv("KAVIX_DEMO") != nullptr;
  in.exe = std::move(exe);
  in.install_folder = install_dir();
  if (in.exe) {
    std::error_code ec;
    in.exe_in_build_tree = std::filesystem::exists(in.exe->parent_path() / "CMakeCache.txt", ec);
    in.runs_from_install_dir = in.install_folder && same_folder(in.exe->parent_path(), *in.install_folder);
  }
  return in;
}

bool check_update_now() { return check_for_update().has_value(); }

StartupMode startup_mode(int argc, char** argv) {
  // own_executable_path gives none when the path cannot be read.
  const StartupInputs in = read_startup_inputs(std::vector<std::string>(argv, argv + argc), own_executable_path());
  const StartupDecision d = decide_startup_mode(in);
  if (d.notice) std::fprintf(stderr, "%s\n", d.notice->c_str());
  // The unlink's result is ignored; abandoned new executables are removed only when the folder
  // lock can be taken, so a copy writing one now is left alone.
  if (d.delete_old_executable) {
    ::unlink((*in.install_folder / kOldExecutableName).c_str());
    if (const std::optional<FolderLock> lock = FolderLock::try_take(*in.install_folder))
      remove_abandoned_new_executables(*lock);
  }
  switch (d.action) {
    case StartupAction::None: break;
    case StartupAction::SilentUninstall: {
      const std::optional<std::filesystem::path> folder = uninstall_folder();
      // With no registered folder, the wait message names an empty folder.
      silent_uninstall(waiting_on_standard_error(folder ? folder->string() : std::string()));
      break;
    }
    // Ends the process here: 0 when an update was staged, 1 otherwise.
    case StartupAction::CheckUpdate: std::exit(check_update_now() ? 0 : 1);
    case StartupAction::SilentInstall: run_silent_install(in); break;
  }
  return d.mode;
}

}  // namespace kavix
