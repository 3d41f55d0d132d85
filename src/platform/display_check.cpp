/*
 * Decides from the started driver and the display variables whether start-up may go on. Otherwise
 * it builds the message naming the display that could not be reached.
 */
#include "platform/display_check.h"

namespace kavix {
namespace {

bool is_headless_driver(std::string_view driver) { return driver == "offscreen" || driver == "dummy"; }

bool set(const char* v) { return v != nullptr && *v != '\0'; }

}  // namespace

std::optional<std::string> missing_display(const DisplayFacts& f) {
  // Screenshot mode, or an explicitly requested driver that matches or has not started yet, always
  // lets start-up proceed.
  if (f.screenshot_mode || (set(f.asked_driver) && (f.driver.empty() || std::string_view(f.asked_driver) == f.driver)))
    return std::nullopt;
  // Before start-up, either display variable suffices; afterwards, only a headless driver stops
  // it.
  if (f.driver.empty() ? set(f.display) || set(f.wayland_display) : !is_headless_driver(f.driver)) return std::nullopt;
  std::string why = "no display to open the window on (";
  if (set(f.display)) {
    why += "can't open display \"" + std::string(f.display) + "\")";
  } else if (set(f.wayland_display)) {
    why += "can't reach Wayland display \"" + std::string(f.wayland_display) + "\")";
  } else {
    why += "DISPLAY is not set)";
  }
  return why;
}

}  // namespace kavix
