#pragma once
// The setup and uninstall window: an application of its own on the kit, run on the main thread
// until it closes. Until the window is drawn, it builds its state (setup/setup_state.h), shows
// nothing and ends at once, and then does what follows every window: the feedback request and,
// after a finished uninstall, the delayed clean-up.
namespace kavix {

// Runs the window to its end. Main thread, once.
void run_setup_window(bool uninstall);

}  // namespace kavix
