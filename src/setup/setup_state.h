#pragma once
// The setup and uninstall window's state and its phase machine, without the window: one record
// (SetupApp) that the window's frame lends to its screens, the phases it moves through, and the
// operations that move it. The window, its renderer and fonts are added by the window itself.
//
//   from      event                                          to
//   Confirm   Install / Update / Reinstall / Remove, Enter   Working (start_setup_worker)
//   Confirm   Enter on the "already here" form               closes; the installed copy starts
//   Confirm   Cancel, Keep Kavix, Escape, close              closes (finish_setup)
//   Working   progress error (wins over done)                Failed(error)
//   Working   progress done                                  Done
//   Done      Finish, Close, Send and close, Enter, Escape   closes (finish_setup)
//   Failed    Try again, Enter                               Working, with a fresh progress record
//   Failed    Close                                          closes (quit only)
//   Failed    Escape, close                                  closes (finish_setup)
//
// Every phase change resets phase_time and forgets the content's springs ("in#"), so each screen
// enters from scratch. Everything here runs on the window's (main) thread; the one record shared
// with a worker is the SetupProgress (setup/setup_progress.h).
//
// This module does not draw, create windows, or read input events.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/anim_store.h"
#include "setup/data_folder_survey.h"
#include "setup/setup_progress.h"

namespace kavix {

enum class SetupPhase {
  Confirm,  // what will happen, the options and the action buttons
  Working,  // a worker runs; the step list shows its progress
  Done,     // the worker finished all steps
  Failed,   // the install worker reported an error; SetupApp::failure holds the sentence
};

// The named keys the window records for its screens.
enum class SetupKey { Enter, Backspace, Escape };

// The three forms of the install confirm screen.
enum class InstallForm {
  Fresh,        // no installed copy
  Update,       // an older copy is installed
  AlreadyHere,  // the same or a newer copy is installed
};

// The screenshot request (KAVIX_SETUP_SHOT and its companions).
struct SetupShot {
  std::string path;    // where the picture goes
  float delay = 2.0f;  // seconds, KAVIX_SETUP_AT; 2 when unset or not a number
  std::string screen;  // the scene's name, KAVIX_SETUP_SCREEN; empty when unset
};

struct SetupApp {
  std::optional<std::size_t> reason;             // picked uninstall reason, 0..5
  std::filesystem::path install_folder;          // shown, and handed to the install worker
  std::vector<std::string> step_labels;          // the running worker's step labels
  std::string note;                              // the feedback note being typed
  AnimStore anims;                               // the kit's springs for the window
  std::optional<std::string> installed_version;  // the installed copy's version (install window only)
  std::optional<std::string> pending_feedback;   // the feedback body, sent after the window closed
  SetupPhase phase = SetupPhase::Confirm;
  std::string failure;                           // the sentence the Failed phase shows
  std::shared_ptr<SetupProgress> progress;       // the newest worker's record
  std::uint64_t saved_runs = 0;                  // runs in the settings file (uninstall window only)
  SavedFiles saved_files;                        // what else the data folder holds (uninstall window only)
  std::uint64_t install_bytes = 0;               // size of the executable an install copies; 0 unknown (install window only)
  float phase_time = 0;                          // seconds since the phase began
  bool uninstall = false;                        // the window removes rather than installs
  bool start_menu_shortcut = true;               // install option
  bool desktop_shortcut = false;                 // install option
  bool open_after_install = true;                // start the installed copy when the window closes
  bool delete_user_data = false;                 // uninstall option
  bool quit = false;                             // ends the event loop after this frame
  bool minimize_requested = false;               // one-frame request to the window
  bool pick_folder_requested = false;            // one-frame request to the window
  bool clean_up_folder = false;                  // after an uninstall: clean the folder up at the end
  std::vector<SetupKey> keys;                    // Enter, Backspace, Escape since the last frame
  std::string typed;                             // text typed since the last frame
  std::optional<SetupShot> shot;                 // screenshot mode
  std::chrono::steady_clock::time_point last_frame;  // the previous frame's instant
  std::chrono::steady_clock::time_point started;     // when the record was built
  float mouse_x = -100, mouse_y = -100;          // last cursor position, logical pixels
  bool clicked = false;                          // a left press outside the drag strip since the last frame
  bool held = false;                             // the left button is down
  std::optional<std::filesystem::path> registered_folder;  // uninstall_folder() at opening: cleaned up after an uninstall
  std::optional<std::filesystem::path> installed_to;       // the folder the last install worker got: "Open Kavix now" starts it there
  std::vector<std::filesystem::path> created_folders;      // the folders the install made (uninstall window): removed once empty
  SetupTimings timings;                          // the workers' pacing
  std::optional<std::string> folder_edit;        // the folder being typed (no folder picker on this system)
};

// The record with its initial values: the screenshot request, the install folder (install_dir,
// else "/Kavix"), the installed version and the size of this executable (install window) or the
// saved runs (uninstall window), the registered folder and a fresh progress record. Main thread.
SetupApp new_setup_app(bool uninstall);

// The screenshot request from the environment; none unless KAVIX_SETUP_SHOT is valid UTF-8.
std::optional<SetupShot> read_setup_shot();

// The instant this thread first asked; the screens' animations count from it. Main thread.
std::chrono::steady_clock::time_point setup_clock_origin();

// The step labels of a worker.
std::vector<std::string> install_step_labels();
std::vector<std::string> uninstall_step_labels(bool delete_user_data);

// The form the install confirm screen takes for the installed version.
InstallForm install_form(const std::optional<std::string>& installed_version);

// Replaces the phase (failure: the Failed sentence), resets phase_time and forgets "in#" springs.
void set_setup_phase(SetupApp& app, SetupPhase phase, std::string failure = {});

// A fresh progress record, the worker's labels, a detached worker thread with copies of the
// folder and the options, and the Working phase.
void start_setup_worker(SetupApp& app);

// Ends the window. In the Done phase first: after an uninstall, flags the folder clean-up and
// stores the feedback body when there is one; after an install with open_after_install on,
// starts the copy just installed, from the folder it went to, with "--installed". Then sets quit.
void finish_setup(SetupApp& app);

// Once a frame: one locked copy of the progress record; in Working, an error moves the phase to
// Failed, else done moves it to Done. Returns the copy for drawing.
SetupProgressState poll_setup_progress(SetupApp& app);

// Enter and Escape: what they do in each phase (Backspace belongs to the note).
void press_setup_key(SetupApp& app, SetupKey key);

// Screenshot scenes: replaces the labels and, under the record's lock, its step.
void set_scene_steps(SetupApp& app, unsigned step, std::vector<std::string> labels);

}  // namespace kavix
