#pragma once
// The update thread: the installed trainer checks for an update 4 s after it starts and every
// six hours after that, until one is staged; then the thread ends.
//
//   t = 0      start_update_thread (main, run mode, before anything else)
//   t = 4 s    check_for_update
//   no update  sleep 6 h, check again, ...
//   staged     the thread ends; the sidebar sees staged_update_version (update/staged_update.h)
//
// It runs only for the copy in the install folder and only while KAVIX_NO_UPDATE is absent
// from the environment (any value, even empty, counts as present). The thread is detached and
// shares nothing with the main thread but the update slot; its network waits never hold up a
// frame.
//
// This module does not report anything to the player.
#include <chrono>

#include "update/update_check.h"

namespace kavix {

struct UpdateSchedule {
  std::chrono::milliseconds first{4'000};        // from the start to the first check
  std::chrono::milliseconds every{21'600'000};   // between checks (six hours)
};

enum class UpdateThreadStart {
  NotWanted,  // not the installed copy, or KAVIX_NO_UPDATE is present
  Started,
  Failed,     // the system would not start a thread
};

// The update thread's body: checks on the schedule until a check stages an update.
void update_thread_main(UpdateSchedule schedule, UpdateCheckOptions options);

// Starts the detached update thread when the running executable is the installed copy and
// KAVIX_NO_UPDATE is absent. Main thread, once, before anything else of run mode.
UpdateThreadStart start_update_thread();

}  // namespace kavix
