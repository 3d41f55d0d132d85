#pragma once
// The record through which an install or uninstall worker reports to the setup window, and the
// minimum times that keep each step on screen long enough to be read.
//
// One fresh record per worker start (Try again included); the window holds the newest and reads
// it once a frame, the worker writes it after each step. A worker still holding an older record
// writes into it unseen. Every field is read and written under the record's mutex.
//
// This module does not start threads or draw anything.
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace kavix {

struct SetupProgressState {
  std::optional<std::string> error;  // the install worker's failure sentence; the uninstall worker never sets it
  unsigned step = 0;                 // finished steps, also the index of the step in progress
  bool done = false;                 // all steps finished and the final pause over
  std::optional<std::string> wait;   // what the step in progress waits for; cleared when the step ends
};

struct SetupProgress {
  std::mutex mutex;
  SetupProgressState state;  // written by the worker, read by the window; under mutex
};

// The workers' pacing. The defaults are the product's; tests shorten them.
struct SetupTimings {
  std::chrono::milliseconds install_step{550};    // each install step lasts at least this long
  std::chrono::milliseconds uninstall_step{500};  // each uninstall step lasts at least this long
  std::chrono::milliseconds final_pause{250};     // after the last step, before done
  std::chrono::milliseconds failure_pause{400};   // after a failed copy, before the error shows
  std::chrono::milliseconds folder_wait{60'000};  // the longest wait for the install folder's lock
};

std::shared_ptr<SetupProgress> new_setup_progress();

// One locked copy of the record. Any thread.
SetupProgressState read_setup_progress(SetupProgress& progress);

// Waits until at least min_time has passed since began (a start in the future counts as no time
// passed), then stores step n. Worker threads.
void set_setup_step(SetupProgress& progress, unsigned n, std::chrono::steady_clock::time_point began,
                    std::chrono::milliseconds min_time);

// Says what the step in progress waits for (another copy of the program holding the install
// folder), until the step ends.
void set_setup_wait(SetupProgress& progress, std::string wait);
void set_setup_error(SetupProgress& progress, std::string error);
void set_setup_done(SetupProgress& progress);

}  // namespace kavix
