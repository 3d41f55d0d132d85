/*
 * Carries out the per-user install in three calls. copy_self_to puts the executable into the
 * folder under its lock, make_shortcuts writes the icon and launchers, and register_install writes
 * the uninstall entry. One created list is threaded through the three calls in that order, so the
 * entry can name every folder made by the copy and the shortcuts. install_thread_main runs the
 * calls for the window, reporting each step through the shared progress record. silent_install
 * runs them directly and collects what failed. The message functions turn failures into the
 * sentences the player reads.
 */
#include "setup/install_steps.h"

#include <unistd.h>

#include <algorithm>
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
constexpr int kFolderAttempts = 3;  // a folder removed under the copy is made again, this often in all

// The failure as an errno value where it has one, 0 otherwise.
int errno_of(std::error_code failure) {
  // Values of any other category are not errno numbers, so they get 0 and fall to the default
  // sentence of copy_error_message.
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
  std::vector<std::filesystem::path> made;
  std::error_code failure;
  // An uninstall's delayed clean-up removes the folder once it is empty, and may do so between
  // the moment it is made here and the moment the copy holds its lock: then it is made again.
  for (int attempt = 0; attempt < kFolderAttempts; ++attempt) {
    // ensure_folder reports an errno, wrapped here in the generic category so it compares with the
    // errc below. When exe already lies in folder nothing is copied and the attempt succeeds.
    if (const WriteResult ready = ensure_folder(folder, FileAccess::Normal, &made); !ready)
      failure = {ready.error, std::generic_category()};
    else if (same_folder(exe.parent_path(), folder)) failure = {};
    else failure = replace_executable(exe, folder, wait);
    // Only a vanished folder is tried again. Success or any other failure ends the loop, and after
    // kFolderAttempts tries the last failure stands.
    if (failure != std::errc::no_such_file_or_directory) break;
  }
  // Folders go innermost first (made in reverse), because rmdir takes only empty folders. Its
  // result is ignored, so a folder that is no longer empty stays.
  if (failure) {
    for (auto f = made.rbegin(); f != made.rend(); ++f) ::rmdir(f->c_str());  // left as it was
    return failure;
  }
  // Paths already in created are skipped, so a list shared across calls never names a folder
  // twice.
  if (created != nullptr)
    for (std::filesystem::path& f : made)
      if (std::find(created->begin(), created->end(), f) == created->end()) created->push_back(std::move(f));
  return {};
}

std::string copy_error_message(std::error_code failure, std::string_view folder) {
  const std::string where(folder);
  // The errc values from copy_self_to's own checks are generic-category, so filename_too_long and
  // illegal_byte_sequence reach the ENAMETOOLONG and EILSEQ sentences.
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

std::string folder_wait_message(std::string_view where, std::chrono::milliseconds limit) {
  // Rounded up so the sentence never promises less than the real limit: 60000 ms gives "60
  // seconds" and 1500 ms gives "2 seconds".
  const auto seconds = std::chrono::ceil<std::chrono::seconds>(limit).count();
  return "Another copy of Kavix is updating " + std::string(where) + ". Waiting up to " +
         format_int_grouped(static_cast<std::int64_t>(seconds)) + (seconds == 1 ? " second" : " seconds") +
         " for it to finish.";
}

std::string install_shortfall_message(const InstallShortfall& shortfall) {
  using Part = InstallShortfall::Part;
  // Stays empty only for a Part value outside the four cases below.
  const char* what = "";
  switch (shortfall.part) {
    case Part::MenuLauncher: what = "its launcher in your applications menu"; break;
    case Part::DesktopLauncher: what = "its desktop shortcut"; break;
    case Part::Icon: what = "its icon"; break;
    case Part::UninstallEntry: what = "the record its uninstall needs"; break;
  }
  // shortfall.error is an errno, so its text is looked up through the generic category.
  return std::string("Kavix is installed, but ") + what + " couldn't be written to " + shortfall.file.string() +
         " (" + std::generic_category().message(shortfall.error) + ").";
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

std::vector<InstallShortfall> make_shortcuts(const std::filesystem::path& target, const std::filesystem::path& folder,
                                             bool start_menu, bool desktop,
                                             std::vector<std::filesystem::path>* created) {
  using Part = InstallShortfall::Part;
  std::vector<InstallShortfall> missing;
  const DesktopShortcut shortcut{
      .name = "Kavix", .comment = "Kavix aim trainer", .program = target, .folder = folder, .icon = kAppIconName};
  // The icon is written first and whatever launchers are chosen. Its failure is recorded and the
  // launchers are still tried.
  if (const std::optional<IconWriteFailure> icon = install_app_icons(created))
    missing.push_back({Part::Icon, icon->file, icon->error});
  // A launcher whose folder cannot be found is skipped without a shortfall. Otherwise its parent
  // folder is ensured first, and a failure of either write adds one shortfall naming the launcher
  // file.
  const auto write = [&](const std::optional<std::filesystem::path>& file, Part part) {
    if (!file) return;
    WriteResult wrote = ensure_folder(file->parent_path(), FileAccess::Normal, created);
    if (wrote) wrote = write_desktop_shortcut(*file, shortcut);
    if (!wrote) missing.push_back({part, *file, wrote.error});
  };
  if (start_menu) write(start_menu_shortcut_path(), Part::MenuLauncher);
  if (desktop) write(desktop_shortcut_path(), Part::DesktopLauncher);
  return missing;
}

std::optional<InstallShortfall> register_install(const std::filesystem::path& installed,
                                                 const std::filesystem::path& folder,
                                                 std::vector<std::filesystem::path> created) {
  const std::optional<std::filesystem::path> entry = uninstall_entry_path();
  if (!entry) return std::nullopt;  // no home to keep it in
  ensure_folder(entry->parent_path(), FileAccess::Normal, &created);  // a failure shows in the write
  // created is held by value here, so the entry's own folder added by ensure_folder is listed in
  // the entry without touching the caller's list.
  if (const WriteResult wrote = write_uninstall_entry(installed, folder, created); !wrote)
    return InstallShortfall{InstallShortfall::Part::UninstallEntry, *entry, wrote.error};
  return std::nullopt;
}

bool launch_installed(const std::filesystem::path& folder, const std::vector<std::string>& args) {
  return start_program({.program = (folder / kExecutableName).string(), .args = args, .folder = folder,
                        .own_session = true});
}

void install_thread_main(InstallJob job) {
  SetupProgress& progress = *job.progress;
  const auto t0 = std::chrono::steady_clock::now();
  std::error_code why;
  // A job.exe that is set replaces the running executable. own_executable_path fills why when it
  // fails, and why's message becomes the error sentence.
  const std::optional<std::filesystem::path> exe = job.exe ? job.exe : own_executable_path(&why);
  if (!exe) {
    set_setup_error(progress, why.message());
    return;
  }
  std::vector<std::filesystem::path> created;
  // The copy calls on_wait when it has to wait for the folder's lock. The wait sentence then shows
  // until set_setup_step stores step 1 and clears it.
  const LockWait wait{.limit = job.timings.folder_wait, .on_wait = [&] {
                        set_setup_wait(progress, folder_wait_message("this folder", job.timings.folder_wait));
                      }};
  if (std::error_code failure = copy_self_to(*exe, job.folder, &created, wait)) {
    // The error is stored only after failure_pause, so until then the window keeps showing the
    // copy step.
    std::this_thread::sleep_for(job.timings.failure_pause);
    set_setup_error(progress, copy_error_message(failure, job.folder.string()));
    return;
  }
  // Timed from t0, taken before the copy, so a slow copy counts toward the install_step minimum
  // instead of adding to it.
  set_setup_step(progress, 1, t0, job.timings.install_step);

  const auto t1 = std::chrono::steady_clock::now();
  const std::filesystem::path installed = job.folder / kExecutableName;
  // The shortfalls returned here and by register_install below are not used: the windowed install
  // reports only a failed copy.
  make_shortcuts(installed, job.folder, job.start_menu_shortcut, job.desktop_shortcut, &created);
  set_setup_step(progress, 2, t1, job.timings.install_step);

  const auto t2 = std::chrono::steady_clock::now();
  register_install(installed, job.folder, std::move(created));
  set_setup_step(progress, 3, t2, job.timings.install_step);

  std::this_thread::sleep_for(job.timings.final_pause);
  set_setup_done(progress);
}

InstallOutcome silent_install(const std::filesystem::path& exe, const std::filesystem::path& folder,
                              const LockWait& wait) {
  InstallOutcome outcome;
  std::vector<std::filesystem::path> created;
  outcome.copy_failure = copy_self_to(exe, folder, &created, wait);
  if (outcome.copy_failure) return outcome;
  const std::filesystem::path installed = folder / kExecutableName;
  // Menu launcher on, desktop shortcut off.
  outcome.shortfalls = make_shortcuts(installed, folder, true, false, &created);
  // A failed uninstall entry is appended after any shortcut shortfalls.
  if (std::optional<InstallShortfall> entry = register_install(installed, folder, std::move(created)))
    outcome.shortfalls.push_back(std::move(*entry));
  return outcome;
}

}  // namespace kavix
