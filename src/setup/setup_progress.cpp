/*
 * Every setter and the reader take the record's mutex. set_setup_step sleeps before it locks, so
 * the window can keep reading the record while a step is held on screen for its minimum time.
 */
#include "setup/setup_progress.h"

#include <thread>

namespace kavix {

std::shared_ptr<SetupProgress> new_setup_progress() { return std::make_shared<SetupProgress>(); }

SetupProgressState read_setup_progress(SetupProgress& progress) {
  std::lock_guard lock(progress.mutex);
  return progress.state;
}

void set_setup_step(SetupProgress& progress, unsigned n, std::chrono::steady_clock::time_point began,
                    std::chrono::milliseconds min_time) {
  const auto now = std::chrono::steady_clock::now();
  // A began in the future gives zero passed, so the whole min_time is waited.
  const auto passed = now > began ? now - began : std::chrono::steady_clock::duration::zero();
  if (passed < min_time) std::this_thread::sleep_for(min_time - passed);
  std::lock_guard lock(progress.mutex);
  progress.state.step = n;
  // A wait sentence belongs to the step that just ended, so storing the next step clears it.
  progress.state.wait.reset();
}

void set_setup_wait(SetupProgress& progress, std::string wait) {
  std::lock_guard lock(progress.mutex);
  progress.state.wait = std::move(wait);
}

void set_setup_error(SetupProgress& progress, std::string error) {
  std::lock_guard lock(progress.mutex);
  progress.state.error = std::move(error);
}

void set_setup_done(SetupProgress& progress) {
  std::lock_guard lock(progress.mutex);
  progress.state.done = true;
}

}  // namespace kavix
