#pragma once
// The setup and uninstall window: an application of its own on the kit, run on the main thread
// until it closes, with its own event loop, window, renderer, fonts and springs. The window is
// frameless, 820 × 520 logical pixels, centred on the primary display and not resizable; its
// screens draw their own title strip (a press there hands the window to the window manager to
// move) and its minimise and close controls. It stays hidden until its first frame is drawn.
// Its UI scale is the window's own scale factor, not the trainer's height rule.
//
// Life of the window:
//   built        the state (setup/setup_state.h); no window yet
//   resume       window (hidden), renderer, scale; a redraw asked (polling in screenshot mode)
//   running      redraws run setup_frame (setup/setup_frame.h); events fill the input fields
//   closing      quit set by the screens; the loop ends
//   after        the window hidden, the feedback sent, the delayed clean-up scheduled
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "setup/setup_state.h"
#include "vantleui-render/font_store.h"
#include "vantleui-render/renderer.h"
#include "vantleui-window/window.h"

namespace kavix {

// What the window takes from the program above it: the embedded fonts and the screenshot encoder.
struct SetupWindowServices {
  FontStore (*load_fonts)() = nullptr;
  std::vector<std::uint8_t> (*encode_bmp)(std::uint32_t width, std::uint32_t height, const std::uint8_t* rgba) = nullptr;
};

struct SetupWindow {
  SetupApp app;
  std::unique_ptr<FontStore> fonts;  // the four fonts and the glyph atlas (null in tests)
  std::optional<Renderer> renderer;  // made on the first resume
  Window* window = nullptr;          // made on the first resume
  SetupWindowServices services;
  DrawList draw_list;                // the frame's commands, emptied each frame, storage kept
};

// Runs the window to its end. Main thread, once.
void run_setup_window(bool uninstall, const SetupWindowServices& services);

// The renderer's UI scale becomes the window's scale factor when that is positive and differs.
void apply_setup_window_scale(SetupWindow& sw);

// One window event (exposed for tests): keys, text, pointer, the drag strip, close requests.
void setup_window_event(SetupWindow& sw, EventLoop& loop, const WindowEvent& e);

}  // namespace kavix
