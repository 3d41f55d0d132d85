/*
 * Holds and drives the setup window's state. new_setup_app gathers what the screens show: the
 * install folder, the installed version and the executable's size, or in the uninstall window a
 * survey of the saved data. start_setup_worker runs an install or uninstall job on a detached
 * thread that shares a SetupProgress record with the window, and poll_setup_progress reads that
 * record to move Working to Failed or Done. press_setup_key maps Enter and Escape onto these
 * calls, and finish_setup does the done-screen actions before setting quit.
 */
#include "setup/setup_state.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "base/utf8.h"
#include "platform/own_executable.h"
#include "setup/install_steps.h"
#include "setup/uninstall_feedback.h"
#include "setup/uninstall_steps.h"
#include "update/install_folder.h"
#include "update/uninstall_entry_values.h"
#include "update/version.h"

namespace kavix {
namespace {

std::optional<std::string> unicode_env(const char* name) {
  const char* v = std::getenv(name);
  // An unset variable and one that is not valid UTF-8 both count as absent.
  if (v == nullptr || !is_valid_utf8(v)) return std::nullopt;
  return std::string(v);
}

// The delay falls back to 2 seconds unless the whole text parses. For example, "1.5" gives 1.5,
// while "1.5s" stops before the end and gives 2.
float parse_delay(const std::optional<std::string>& text) {
  constexpr float kDefault = 2.0f;
  if (!text) return kDefault;
  float value = 0;
  const char* end = text->data() + text->size();
  auto [ptr, ec] = std::from_chars(text->data(), end, value);
  // "nan" and "inf" parse, but no moment is ever that far away: they are not delays either.
  return ec == std::errc() && ptr == end && std::isfinite(value) ? value : kDefault;
}

template <typename Job, typename Body>
void start_worker(const std::shared_ptr<SetupProgress>& progress, Job job, Body body) {
  // If the thread cannot start, its message goes into the progress record instead of escaping as
  // an exception.
  try {
    std::thread(body, std::move(job)).detach();
  } catch (const std::system_error& e) {
    set_setup_error(*progress, e.what());
  }
}

// The file an install copies is this program's own executable.
std::uint64_t own_executable_bytes() {
  const std::optional<std::filesystem::path> exe = own_executable_path();
  std::error_code ec;
  // A missing path or a failed size read gives 0, which the size footnote treats as unknown.
  const std::uintmax_t n = exe ? std::filesystem::file_size(*exe, ec) : 0;
  return ec ? 0 : n;
}

}  // namespace

std::optional<SetupShot> read_setup_shot() {
  auto path = unicode_env("KAVIX_SETUP_SHOT");
  if (!path) return std::nullopt;
  return SetupShot{.path = *path,
                   .delay = parse_delay(unicode_env("KAVIX_SETUP_AT")),
                   .screen = unicode_env("KAVIX_SETUP_SCREEN").value_or("")};
}

std::chrono::steady_clock::time_point setup_clock_origin() {
  // The first call on this thread fixes the origin. new_setup_app calls it first, so the clock
  // starts when the app is made.
  thread_local const std::chrono::steady_clock::time_point origin = std::chrono::steady_clock::now();
  return origin;
}

SetupApp new_setup_app(bool uninstall) {
  setup_clock_origin();
  SetupApp app;
  app.shot = read_setup_shot();
  if (uninstall) {  // a look only: the game's own load would set an unreadable file aside
    const DataFolderSurvey saved = survey_data_folder();
    app.saved_runs = saved.runs;
    app.saved_files = saved.files;
  }
  app.install_folder = install_dir().value_or(std::filesystem::path("/") / kInstallFolderName);
  if (!uninstall) app.installed_version = installed_version();
  if (!uninstall) app.install_bytes = own_executable_bytes();
  app.registered_folder = uninstall_folder();
  if (uninstall) app.created_folders = created_folders();
  app.progress = new_setup_progress();
  app.uninstall = uninstall;
  app.last_frame = app.started = std::chrono::steady_clock::now();
  return app;
}

std::vector<std::string> install_step_labels() {
  return {"Copying Kavix", "Adding shortcuts", "Adding Kavix to your applications"};
}

std::vector<std::string> uninstall_step_labels(bool delete_user_data) {
  std::vector<std::string> labels = {"Removing shortcuts", "Taking Kavix out of your applications"};
  // The data step appears only when it was chosen, so there are three or four labels.
  if (delete_user_data) labels.emplace_back("Deleting your runs and settings");
  labels.emplace_back("Cleaning up the app folder");
  return labels;
}

InstallForm install_form(const std::optional<std::string>& installed) {
  if (!installed) return InstallForm::Fresh;
  // An installed version equal to or newer than this build counts as AlreadyHere, and only a
  // strictly older one counts as Update.
  return version_is_newer(kVersionText, *installed) ? InstallForm::Update : InstallForm::AlreadyHere;
}

void set_setup_phase(SetupApp& app, SetupPhase phase, std::string failure) {
  app.phase = phase;
  app.failure = std::move(failure);
  app.phase_time = 0;
  // Dropping the "in#" springs restarts every content fade and slide for the new screen.
  anim_forget_prefix(app.anims, "in#");
}

void start_setup_worker(SetupApp& app) {
  // Each start gets a new record, so a retry from Failed does not see the previous run's error or
  // done flag.
  app.progress = new_setup_progress();
  if (app.uninstall) {
    app.step_labels = uninstall_step_labels(app.delete_user_data);
    start_worker(app.progress,
                 UninstallJob{.progress = app.progress,
                              .delete_user_data = app.delete_user_data,
                              .timings = app.timings,
                              .created_folders = app.created_folders,
                              .folder = app.registered_folder},
                 uninstall_thread_main);
  } else {
    app.step_labels = install_step_labels();
    // The folder is recorded at start, so "open after install" launches the folder this run used.
    app.installed_to = app.install_folder;
    start_worker(app.progress,
                 InstallJob{.folder = app.install_folder,
                            .start_menu_shortcut = app.start_menu_shortcut,
                            .desktop_shortcut = app.desktop_shortcut,
                            .progress = app.progress,
                            .timings = app.timings},
                 install_thread_main);
  }
  set_setup_phase(app, SetupPhase::Working);
}

void finish_setup(SetupApp& app) {
  if (app.phase == SetupPhase::Done) {
    if (app.uninstall) {
      app.clean_up_folder = true;
      // Feedback is queued only when feedback_body yields a body for the chosen reason and note.
      if (auto body = feedback_body(app.reason, app.note)) app.pending_feedback = std::move(body);
    } else if (app.open_after_install && app.installed_to) {
      launch_installed(*app.installed_to, {"--installed"});
    }
  }
  // Every call quits, whatever the phase, but the clean-up, feedback and launch happen only from
  // Done.
  app.quit = true;
}

SetupProgressState poll_setup_progress(SetupApp& app) {
  SetupProgressState seen = read_setup_progress(*app.progress);
  // Only Working changes phase, and an error wins over done when both are set.
  if (app.phase == SetupPhase::Working) {
    if (seen.error) set_setup_phase(app, SetupPhase::Failed, *seen.error);
    else if (seen.done) set_setup_phase(app, SetupPhase::Done);
  }
  return seen;
}

void press_setup_key(SetupApp& app, SetupKey key) {
  if (key == SetupKey::Escape) {
    // Escape does nothing while the worker runs and quits from every other phase.
    if (app.phase != SetupPhase::Working) finish_setup(app);
    return;
  }
  if (key != SetupKey::Enter) return;
  switch (app.phase) {
    case SetupPhase::Confirm:
      // Enter on an already-installed confirm launches the existing install instead of copying
      // again, and it quits even when no install folder is found.
      if (!app.uninstall && install_form(app.installed_version) == InstallForm::AlreadyHere) {
        if (auto folder = install_dir()) launch_installed(*folder, {});
        app.quit = true;
      } else {
        start_setup_worker(app);
      }
      break;
    case SetupPhase::Working: break;
    case SetupPhase::Done: finish_setup(app); break;
    case SetupPhase::Failed: start_setup_worker(app); break;
  }
}

void set_scene_steps(SetupApp& app, unsigned step, std::vector<std::string> labels) {
  app.step_labels = std::move(labels);
  // The step is written under the progress mutex because the worker thread shares this record.
  std::lock_guard lock(app.progress->mutex);
  app.progress->state.step = step;
}

}  // namespace kavix
