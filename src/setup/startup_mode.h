#pragma once
// How the program starts: the setup window, the uninstall window, the trainer, or an immediate
// exit. Until the installer lands, every start runs the trainer and the installer's hooks do
// nothing.
namespace kavix {

enum class StartupMode { Setup = 0, Uninstall = 1, Run = 2, Exit = 3 };

StartupMode startup_mode(int argc, char** argv);
// Runs the setup or uninstall window; returns the process exit code.
int run_setup_window(StartupMode mode);
void start_update_thread();
void relaunch_after_update();

}  // namespace kavix
