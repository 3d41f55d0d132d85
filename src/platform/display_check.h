#pragma once
// The start-up's display check. Without a display the window system falls back to a driver
// that draws nowhere, and the game or the setup window would run unseen for ever on several
// cores. That driver is used only when it is asked for: SDL_VIDEODRIVER=offscreen, or screenshot
// mode (KAVIX_SHOT for the game, KAVIX_SETUP_SHOT for the setup window); otherwise the start-up
// ends with one line saying there is no display.
#include <optional>
#include <string>
#include <string_view>

namespace kavix {

struct DisplayFacts {
  std::string_view driver;                 // the video driver the window system started on; empty
                                           // before it starts (then only the variables count)
  const char* asked_driver = nullptr;      // $SDL_VIDEODRIVER
  const char* display = nullptr;           // $DISPLAY
  const char* wayland_display = nullptr;   // $WAYLAND_DISPLAY
  bool screenshot_mode = false;            // a screenshot was asked for (KAVIX_SHOT, KAVIX_SETUP_SHOT)
};

// Why the game or the setup window cannot start without a display (the message for the start-up's
// one line), or none when it may go on.
std::optional<std::string> missing_display(const DisplayFacts& facts);

}  // namespace kavix
