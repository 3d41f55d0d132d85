// Kavix: the aim trainer's entry point.
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "main/fatal.h"
#include "main/fonts.h"
#include "main/main_window.h"
#include "main/process_end.h"
#include "main/screenshot.h"
#include "menu/app.h"
#include "platform/display.h"
#include "platform/display_check.h"
#include "platform/folders.h"
#include "platform/instance_lock.h"
#include "platform/quit_signals.h"
#include "setup/startup_mode.h"
#include "sound/audio_thread.h"
#include "vantleui-window/program_window.h"
#include "vantleui-window/window.h"

namespace {

// One copy plays on a data folder at a time: every save writes the whole settings file from the
// saving copy's memory, so a second copy would overwrite the runs of the first. The lock is taken
// before anything reads or writes the folder and held until the process ends. A start that finds
// it taken brings the playing copy's window forward, says so in one line and ends with 0: what
// the player asked for, Kavix in front, is done. Copies that never save (screenshot and demo
// scenes) run beside it without the lock.
kavix::InstanceLock claim_data_folder(bool saves) {
  using namespace kavix;
  const std::optional<std::filesystem::path> folder = data_folder();
  if (!saves || !folder) return {};  // without a data folder nothing is ever saved
  InstanceLock lock = InstanceLock::take(*folder);
  if (lock.state() != InstanceLock::State::Taken) return lock;
  const bool forward = bring_program_window_forward(lock.holder());
  std::fprintf(stderr, "kavix: Kavix is already running with the data in %s; %s\n", folder_text(*folder).c_str(),
               forward ? "its window was brought forward" : "switch to its window to play");
  end_process(0);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kavix;
  const StartupMode mode = startup_mode(argc, argv);
  if (mode == StartupMode::Exit) return 0;
  // No display: end at once, before the window system tries every driver, and again when it
  // fell back to one that draws nowhere.
  const char* shot = std::getenv("KAVIX_SHOT");
  DisplayFacts display{.asked_driver = std::getenv("SDL_VIDEODRIVER"),
                       .display = std::getenv("DISPLAY"),
                       .wayland_display = std::getenv("WAYLAND_DISPLAY"),
                       .screenshot_mode = shot != nullptr};
  if (const auto no_display = missing_display(display)) exit_with_message(*no_display);
  if (mode == StartupMode::SetupWindow || mode == StartupMode::UninstallWindow) {
    run_setup_window(mode == StartupMode::UninstallWindow, {.load_fonts = load_fonts, .encode_bmp = encode_bmp24});
    return 0;
  }
  const kavix::InstanceLock lock = claim_data_folder(shot == nullptr && !demo_scene_requested());

  // From here on a quit signal saves before the program ends.
  catch_quit_signals();
  if (start_update_thread() == UpdateThreadStart::Failed) exit_with_message("failed to spawn thread");
  // The fonts, the settings and the drills load on workers while the window system starts and
  // loads the GL library (the fonts until the first frame, the run history until the intro shows
  // it); none touches another.
  auto fonts_ready = std::async(std::launch::async, [] { return std::make_unique<FontStore>(load_fonts()); });
  auto app_ready = std::async(std::launch::async, [argc, argv] { return app_new(argc, argv, HistoryRead::Behind); });
  std::string why;
  if (!window_system_start(&why)) exit_with_message("create event loop: " + why);
  const std::string driver = current_video_driver();
  display.driver = driver;
  if (const auto no_display = missing_display(display)) exit_with_message(*no_display);
  App app = app_ready.get();
  // With sound off there is no audio thread; the first sound played after it is switched on
  // starts it.
  if (app.settings.sound) start_audio_thread();

  std::optional<std::string> shot_path;
  float shot_at = 3.0f;
  if (shot != nullptr) {
    shot_path = shot;
    shot_at = parse_shot_at(std::getenv("KAVIX_SHOT_AT"));
  }
  MainWindow mw = main_window_new(std::move(app), nullptr, std::move(shot_path), shot_at);
  mw.fonts_loading = std::move(fonts_ready);  // taken by the first frame
  // The window system is left to the process's end: shutting it down would unload the GL driver
  // only for the process to exit a moment later. Every save is flushed when the loop returns; the
  // detached workers may still be inside their libraries, so no destructor runs after it.
  const int code = run_main_window(mw);
  // Ended by a quit signal with everything saved: end as that signal would have ended it.
  if (const int signal = quit_signal(); signal != 0 && code == 0) end_by_signal(signal);
  end_process(code);
}
