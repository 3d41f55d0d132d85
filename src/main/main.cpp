// Kavix: the aim trainer's entry point.
#include <cstdlib>
#include <optional>
#include <string>

#include "main/fatal.h"
#include "main/fonts.h"
#include "main/main_window.h"
#include "main/screenshot.h"
#include "setup/startup_mode.h"
#include "sound/audio_thread.h"
#include "vantleui-window/window.h"

int main(int argc, char** argv) {
  using namespace kavix;
  const StartupMode mode = startup_mode(argc, argv);
  if (mode == StartupMode::SetupWindow || mode == StartupMode::UninstallWindow) {
    run_setup_window(mode == StartupMode::UninstallWindow, {.load_fonts = load_fonts, .encode_bmp = encode_bmp24});
    return 0;
  }
  if (mode == StartupMode::Exit) return 0;

  if (start_update_thread() == UpdateThreadStart::Failed) exit_with_message("failed to spawn thread");
  auto fonts = std::make_unique<FontStore>(load_fonts());
  std::string why;
  if (!window_system_start(&why)) exit_with_message("create event loop: " + why);
  App app = app_new(argc, argv);
  // With sound off there is no audio thread; the first sound played after it is switched on
  // starts it.
  if (app.settings.sound) start_audio_thread();

  std::optional<std::string> shot_path;
  float shot_at = 3.0f;
  if (const char* shot = std::getenv("KAVIX_SHOT"); shot != nullptr) {
    shot_path = shot;
    shot_at = parse_shot_at(std::getenv("KAVIX_SHOT_AT"));
  }
  MainWindow mw = main_window_new(std::move(app), std::move(fonts), std::move(shot_path), shot_at);
  // The window system is left to the process's end: shutting it down would unload the GL driver
  // only for the process to exit a moment later.
  return run_main_window(mw);
}
