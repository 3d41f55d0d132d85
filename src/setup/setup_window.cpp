#include "setup/setup_window.h"

#include "setup/setup_state.h"
#include "setup/uninstall_feedback.h"

namespace kavix {

void run_setup_window(bool uninstall) {
  SetupApp app = new_setup_app(uninstall);
  send_uninstall_feedback(app, true);
}

}  // namespace kavix
