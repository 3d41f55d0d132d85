#include "setup/install_steps.h"

#include <cerrno>
#include <thread>

#include "base/grouped_numbers.h"
#include "base/utf8.h"
#include "platform/desktop_entries.h"
#include "platform/files.h"
#include "platform/own_executable.h"
#include "platform/spawn.h"
#include "platform/uninstall_entry.h"
#include "setup/app_icon.h"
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

std::error_code copy_self_to(const std::filesystem::path& exe, const std::filesystem::path& folder,
                             std::vector<std::filesystem::path>* created, const LockWait& wait) {
  // The uninstall entry could not give the folder back whole, and the uninstall would miss it.
  if (!uninstall_value_fits(folder.string())) return std::make_error_code(std::errc::filename_too_long);
  // Launchers are UTF-8 text: one could neither name nor start a program in such a folder.
  if (!is_valid_utf8(folder.native())) return std::make_error_code(std::errc::illegal_byte_sequence);
  if (const WriteResult made = ensure_folder(folder, FileAccess::Normal, created); !made)
    return {made.error, std::generic_category()};
  if (same_folder(exe.parent_path(), folder)) return {};
  return replace_executable(exe, folder, wait);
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
    case ENAMETOOLONG:  // the path itself would not fit on the screen
      return "That folder's path is too long for Kavix to find again (more than " +
             format_int_grouped(static_cast<std::int64_t>(kMaxUninstallValueChars)) +
             " characters). Pick a folder with a shorter path and try again.";
    case EILSEQ:  // the path cannot be shown either
      return "That folder's path isn't valid UTF-8 text, so your applications menu couldn't start Kavix from it. "
             "Pick a folder with a valid UTF-8 path and try again.";
    case EBUSY:
      return "Another copy of Kavix is still updating " + where +
             ". Close Kavix if it's open, or wait a few minutes, then try again.";
    default:
      return "Copying Kavix into " + where + " failed (" + failure.message() + " (os error " +
             std::to_string(failure.value()) + ")). Close Kavix if it's open, then try again.";
  }
}

bool is_refused_folder(std::error_code failure) {
  const int e = errno_of(failure);
  return e == ENAMETOOLONG || e == EILSEQ || e == EBUSY;
}

std::string folder_wait_message(std::string_view where, std::chrono::milliseconds limit) {
  const auto seconds = std::chrono::ceil<std::chrono::seconds>(limit).count();
  return "Another copy of Kavix is updating " + std::string(where) + ". Waiting up to " +
         format_int_grouped(static_cast<std::int64_t>(seconds)) + (seconds == 1 ? " second" : " seconds") +
         " for it to finish.";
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
                    bool desktop, std::vector<std::filesystem::path>* created) {
  const DesktopShortcut shortcut{
      .name = "Kavix", .comment = "Kavix aim trainer", .program = target, .folder = folder, .icon = kAppIconName};
  install_app_icons(created);
  const auto write = [&](const std::optional<std::filesystem::path>& file) {
    if (file && ensure_folder(file->parent_path(), FileAccess::Normal, created)) write_desktop_shortcut(*file, shortcut);
  };
  if (start_menu) write(start_menu_shortcut_path());
  if (desktop) write(desktop_shortcut_path());
}

void register_install(const std::filesystem::path& installed, const std::filesystem::path& folder,
                      std::vector<std::filesystem::path> created) {
  if (const auto entry = uninstall_entry_path()) ensure_folder(entry->parent_path(), FileAccess::Normal, &created);
  write_uninstall_entry(installed, folder, created);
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
  std::vector<std::filesystem::path> created;
  const LockWait wait{.limit = job.timings.folder_wait, .on_wait = [&] {
                        set_setup_wait(progress, folder_wait_message("this folder", job.timings.folder_wait));
                      }};
  if (std::error_code failure = copy_self_to(*exe, job.folder, &created, wait)) {
    std::this_thread::sleep_for(job.timings.failure_pause);
    set_setup_error(progress, copy_error_message(failure, job.folder.string()));
    return;
  }
  set_setup_step(progress, 1, t0, job.timings.install_step);

  const auto t1 = std::chrono::steady_clock::now();
  const std::filesystem::path installed = job.folder / kExecutableName;
  make_shortcuts(installed, job.folder, job.start_menu_shortcut, job.desktop_shortcut, &created);
  set_setup_step(progress, 2, t1, job.timings.install_step);

  const auto t2 = std::chrono::steady_clock::now();
  register_install(installed, job.folder, std::move(created));
  set_setup_step(progress, 3, t2, job.timings.install_step);

  std::this_thread::sleep_for(job.timings.final_pause);
  set_setup_done(progress);
}

std::error_code silent_install(const std::filesystem::path& exe, const std::filesystem::path& folder,
                               const LockWait& wait) {
  std::vector<std::filesystem::path> created;
  if (std::error_code failure = copy_self_to(exe, folder, &created, wait)) return failure;
  const std::filesystem::path installed = folder / kExecutableName;
  make_shortcuts(installed, folder, true, false, &created);
  register_install(installed, folder, std::move(created));
  return {};
}

}  // namespace kavix
