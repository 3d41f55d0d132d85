#include "setup/install_steps.h"

#include <cerrno>
#include <thread>

#include "platform/desktop_entries.h"
#include "platform/own_executable.h"
#include "platform/spawn.h"
#include "update/executable_swap.h"
#include "update/install_folder.h"
#include "update/uninstall_entry_values.h"

namespace kavix {
namespace {

constexpr const char* kShortcutFile = "Kavix.desktop";

// The failure as an errno value where it has one, 0 otherwise.
int errno_of(std::error_code failure) {
  const bool os = failure.category() == std::generic_category() || failure.category() == std::system_category();
  return os ? failure.value() : 0;
}

}  // namespace

std::error_code copy_self_to(const std::filesystem::path& exe, const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return ec;
  if (same_folder(exe.parent_path(), folder)) return {};
  return replace_executable(exe, folder);
}

std::string copy_error_message(std::error_code failure, std::string_view folder) {
  const std::string where(folder);
  switch (errno_of(failure)) {
    case EACCES:
    case EPERM:
    case EROFS:
      return "Linux wouldn't let Kavix write to " + where + ". Pick a folder inside your user folder and try again.";
    case ENOSPC:
    case EDQUOT: return "Your drive is full. Free up about 15 MB and try again.";
    default:
      return "Copying Kavix into " + where + " failed (" + failure.message() + " (os error " +
             std::to_string(failure.value()) + ")). Close Kavix if it's open, then try again.";
  }
}

std::optional<std::filesystem::path> start_menu_shortcut_path() {
  auto folder = applications_folder();
  if (!folder) return std::nullopt;
  return *folder / kShortcutFile;
}

std::optional<std::filesystem::path> desktop_shortcut_path() {
  auto folder = desktop_folder();
  if (!folder) return std::nullopt;
  return *folder / kShortcutFile;
}

void make_shortcuts(const std::filesystem::path& target, const std::filesystem::path& folder, bool start_menu,
                    bool desktop) {
  const DesktopShortcut shortcut{.name = "Kavix", .comment = "Kavix aim trainer", .program = target, .folder = folder};
  if (start_menu) {
    if (auto file = start_menu_shortcut_path()) write_desktop_shortcut(*file, shortcut);
  }
  if (desktop) {
    if (auto file = desktop_shortcut_path()) write_desktop_shortcut(*file, shortcut);
  }
}

bool launch_installed(const std::filesystem::path& folder, const std::vector<std::string>& args) {
  return start_program({.program = (folder / kExecutableName).string(), .args = args, .folder = folder,
                        .own_session = true});
}

void install_thread_main(InstallJob job) {
  SetupProgress& progress = *job.progress;
  const auto t0 = std::chrono::steady_clock::now();
  std::error_code why;
  const std::optional<std::filesystem::path> exe = job.exe ? job.exe : own_executable_path(&why);
  if (!exe) {
    set_setup_error(progress, why.message());
    return;
  }
  if (std::error_code failure = copy_self_to(*exe, job.folder)) {
    std::this_thread::sleep_for(job.timings.failure_pause);
    set_setup_error(progress, copy_error_message(failure, job.folder.string()));
    return;
  }
  set_setup_step(progress, 1, t0, job.timings.install_step);

  const auto t1 = std::chrono::steady_clock::now();
  const std::filesystem::path installed = job.folder / kExecutableName;
  make_shortcuts(installed, job.folder, job.start_menu_shortcut, job.desktop_shortcut);
  set_setup_step(progress, 2, t1, job.timings.install_step);

  const auto t2 = std::chrono::steady_clock::now();
  write_uninstall_entry(installed, job.folder);
  set_setup_step(progress, 3, t2, job.timings.install_step);

  std::this_thread::sleep_for(job.timings.final_pause);
  set_setup_done(progress);
}

std::error_code silent_install(const std::filesystem::path& exe, const std::filesystem::path& folder) {
  if (std::error_code failure = copy_self_to(exe, folder)) return failure;
  const std::filesystem::path installed = folder / kExecutableName;
  make_shortcuts(installed, folder, true, false);
  write_uninstall_entry(installed, folder);
  return {};
}

}  // namespace kavix
