#include "setup/startup_mode.h"

namespace kavix {

StartupMode startup_mode(int argc, char** argv) {
  (void)argc;
  (void)argv;
  return StartupMode::Run;
}

int run_setup_window(StartupMode mode) {
  (void)mode;
  return 0;
}

void start_update_thread() {}

void relaunch_after_update() {}

}  // namespace kavix
