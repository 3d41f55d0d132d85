/*
 * Runs update checks on a detached thread: one after schedule.first, then one every
 * schedule.every, until a check returns a staged version.
 */
#include "update/update_thread.h"

#include <cstdlib>
#include <thread>

#include "update/install_folder.h"

namespace kavix {

void update_thread_main(UpdateSchedule schedule, UpdateCheckOptions options) {
  std::this_thread::sleep_for(schedule.first);
  while (!check_for_update(options)) std::this_thread::sleep_for(schedule.every);
}

UpdateThreadStart start_update_thread() {
  if (std::getenv("KAVIX_NO_UPDATE") != nullptr || !runs_from_install_dir()) return UpdateThreadStart::NotWanted;
  try {
    // A thread that cannot be created throws std::system_error, which is returned as Failed.
    std::thread(update_thread_main, UpdateSchedule{}, UpdateCheckOptions{}).detach();
  } catch (const std::system_error&) {
    return UpdateThreadStart::Failed;
  }
  return UpdateThreadStart::Started;
}

}  // namespace kavix
