#include "setup/uninstall_steps.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>

#include "platform/folders.h"
#include "platform/spawn.h"
#include "platform/uninstall_entry.h"
#include "setup/app_icon.h"
#include "setup/install_steps.h"
#include "update/install_folder.h"
#include "update/uninstall_entry_values.h"

namespace kavix {
namespace {

// The clean-up script; its arguments are the wait in seconds, the install folder, the identities
// ("device:inode", blank-separated) of the files it may delete, then the folders the install
// made, deepest first (rmdir takes only those that are empty by then). It deletes under the
// folder's lock, which installs and updates hold while they write an executable. Only the
// unquoted "kavix.new.*" is a pattern: whatever the folder's path holds stays a name.
constexpr const char* kCleanUpScript =
    "sleep \"$1\"; cd / || exit 0; dir=$2; ids=\" $3 \"; shift 3; "
    "{ flock -w 60 9 || exit 0; "
    "for f in \"$dir/kavix\" \"$dir/kavix.old\" \"$dir/kavix.new\" \"$dir\"/kavix.new.*; do "
    "id=$(stat -c %d:%i -- \"$f\") || continue; "
    "case $ids in *\" $id \"*) rm -f -- \"$f\";; esac; done; "
    "rmdir -- \"$dir\"; } 9<\"$dir\"; "
    "for d do rmdir -- \"$d\"; done";
constexpr const char* kCleanUpWaitSeconds = "2";

// Whether the clean-up looks at a file of this name: the executable, the one it replaced, and
// downloads ("kavix.new", "kavix.new.*").
bool is_clean_up_name(std::string_view name) {
  const std::string_view download = kNewExecutableName;
  return name == kExecutableName || name == kOldExecutableName || name == download ||
         (name.size() > download.size() + 1 && name.starts_with(download) && name[download.size()] == '.');
}

// The identities of the files the clean-up may delete: those of its names in the folder now. A
// download is among them only while no writer is at work in the folder (one that a writer is
// still writing may become "kavix" the next moment).
std::string clean_up_identities(const std::filesystem::path& folder) {
  const std::optional<FolderLock> no_writer = FolderLock::try_take(folder);
  std::string ids;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().native();
    const bool download = name != kExecutableName && name != kOldExecutableName;
    struct stat st {};
    if (!is_clean_up_name(name) || (download && !no_writer) || ::lstat(entry.path().c_str(), &st) != 0 ||
        S_ISDIR(st.st_mode))
      continue;
    if (!ids.empty()) ids += ' ';
    ids += std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  }
  return ids;
}

void remove_file(const std::optional<std::filesystem::path>& file) {
  if (!file) return;
  std::error_code ec;
  std::filesystem::remove(*file, ec);
}

std::size_t depth(const std::filesystem::path& p) { return static_cast<std::size_t>(std::distance(p.begin(), p.end())); }

// The folders to try, deepest first, so a folder's own empty folders go before it; never the
// data folder, whatever the list says.
std::vector<std::filesystem::path> removal_order(std::vector<std::filesystem::path> folders) {
  const std::optional<std::filesystem::path> data = data_folder();
  std::erase_if(folders, [&](const std::filesystem::path& f) { return f.empty() || (data && f == *data); });
  std::stable_sort(folders.begin(), folders.end(),
                   [](const std::filesystem::path& a, const std::filesystem::path& b) { return depth(a) > depth(b); });
  return folders;
}

}  // namespace

void remove_shortcuts() {
  remove_file(start_menu_shortcut_path());
  remove_file(desktop_shortcut_path());
  remove_app_icons();
}

void delete_uninstall_entry() { delete_uninstall_entry_file(); }

void unregister_install(const std::optional<std::filesystem::path>& folder, const LockWait& wait) {
  // A check in flight sees the mark and stops. An entry that cannot be rewritten goes at once
  // instead: the uninstall can then not be repeated from it, but no check installs again.
  const auto mark = [] {
    if (!mark_uninstall_begun()) delete_uninstall_entry();
  };
  mark();
  if (!folder) return;
  if (const std::optional<FolderLock> lock = FolderLock::take(*folder, wait)) {
    mark();
    remove_abandoned_new_executables(*lock);
  }
}

void remove_created_folders(const std::vector<std::filesystem::path>& folders) {
  for (const std::filesystem::path& f : removal_order(folders)) ::rmdir(f.c_str());
}

void remove_user_data() {
  auto folder = data_folder();
  if (!folder) return;
  std::error_code ec;
  std::filesystem::remove_all(*folder, ec);
}

bool schedule_self_delete(const std::optional<std::filesystem::path>& folder,
                          const std::vector<std::filesystem::path>& created) {
  const bool begun = uninstall_begun();
  if (!folder) {
    if (begun) delete_uninstall_entry();
    return false;
  }
  if (!begun && same_folder(registered_install_dir(), *folder)) return false;  // installed there again
  std::vector<std::string> args = {"-c", kCleanUpScript, "kavix-clean-up", kCleanUpWaitSeconds, folder->string(),
                                   clean_up_identities(*folder)};
  for (const std::filesystem::path& f : removal_order(created)) args.push_back(f.string());
  if (!start_program({.program = "/bin/sh", .args = std::move(args), .own_session = true, .quiet = true}))
    return false;  // the entry stays: an uninstall run again tries once more
  if (begun) delete_uninstall_entry();
  return true;
}

void silent_uninstall(const LockWait& wait) {
  const std::optional<std::filesystem::path> folder = uninstall_folder();
  const std::vector<std::filesystem::path> made = created_folders();
  remove_shortcuts();
  unregister_install(folder, wait);
  remove_created_folders(made);
  schedule_self_delete(folder, made);
}

void uninstall_thread_main(UninstallJob job) {
  SetupProgress& progress = *job.progress;
  const auto min_time = job.timings.uninstall_step;
  unsigned step = 0;
  const auto run_step = [&](auto&& work) {
    const auto began = std::chrono::steady_clock::now();
    work();
    set_setup_step(progress, ++step, began, min_time);
  };
  run_step(remove_shortcuts);
  run_step([&] {
    const auto limit = job.timings.folder_wait;
    unregister_install(job.folder, {.limit = limit, .on_wait = [&] {
                                      set_setup_wait(progress, folder_wait_message("this folder", limit));
                                    }});
    remove_created_folders(job.created_folders);
  });
  if (job.delete_user_data) run_step(remove_user_data);
  run_step([] {});  // the folder itself is cleaned up once the window has closed
  std::this_thread::sleep_for(job.timings.final_pause);
  set_setup_done(progress);
}

}  // namespace kavix
