#pragma once
// A visible window for tests that run the program's frames on a real X server: the window, its
// renderer at the UI scale of the window's size, attached to the main window as start-up attaches
// them. Focus, visibility flags and the event loop's window are the caller's.
#include <optional>
#include <string>

#include "main/main_window.h"

namespace kavix_test {

// False with the reason in why when the window or its renderer could not be made (nothing is
// left open then).
inline bool open_test_window(kavix::MainWindow& mw, const kavix::WindowAttributes& attrs, std::string* why) {
  kavix::Window* w = kavix::window_create(attrs, why);
  if (w == nullptr) return false;
  std::optional<kavix::Renderer> r = kavix::renderer_create(kavix::window_surface_host(*w), why);
  if (!r) {
    kavix::window_destroy(w);
    return false;
  }
  int cw = 0, ch = 0;
  kavix::window_client_size(*w, &cw, &ch);
  kavix::renderer_set_scale(*r, kavix::ui_scale_for_height(ch));
  mw.window = w;
  mw.renderer = std::move(r);
  return true;
}

}  // namespace kavix_test
