#include "setup/uninstall_steps.h"

#include <thread>

#include "platform/folders.h"
#include "platform/spawn.h"
#include "platform/uninstall_entry.h"
#include "setup/install_steps.h"
#include "update/install_folder.h"

namespace kavix {
namespace {

// The clean-up script; its arguments are the wait in seconds and the folder.
constexpr const char* kCleanUpScript =
    "sleep \"$1\"; cd / && rm -f -- \"$2/kavix\" \"$2/kavix.old\" \"$2/kavix.new\"; rmdir -- \"$2\"";
constexpr const char* kCleanUpWaitSeconds = "2";

void remove_file(const std::optional<std::filesystem::path>& file) {
  if (!file) return;
  std::error_code ec;
  std::filesystem::remove(*file, ec);
}

}  // namespace

void remove_shortcuts() {
  remove_file(start_menu_shortcut_path());
  remove_file(desktop_shortcut_path());
}

void delete_uninstall_entry() { delete_uninstall_entry_file(); }

void remove_user_data() {
  auto folder = data_folder();
  if (!folder) return;
  std::error_code ec;
  std::filesystem::remove_all(*folder, ec);
}

bool schedule_self_delete(const std::optional<std::filesystem::path>& folder) {
  if (!folder) return false;
  return start_program({.program = "/bin/sh",
                        .args = {"-c", kCleanUpScript, "kavix-clean-up", kCleanUpWaitSeconds, folder->string()},
                        .own_session = true,
                        .quiet = true});
}

void silent_uninstall() {
  const std::optional<std::filesystem::path> folder = registered_install_dir();
  remove_shortcuts();
  delete_uninstall_entry();
  schedule_self_delete(folder);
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
  run_step(delete_uninstall_entry);
  if (job.delete_user_data) run_step(remove_user_data);
  run_step([] {});  // the folder itself is cleaned up once the window has closed
  std::this_thread::sleep_for(job.timings.final_pause);
  set_setup_done(progress);
}

}  // namespace kavix
