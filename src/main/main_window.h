#pragma once
// The main window: the event handler that owns the application state, the window with its
// renderer, the input gathered between two frames and the clocks.
//
// Its handlers turn window events into the per-frame buffers the frame tick drains: typed text,
// menu key events, time-stamped input events, held and pressed key names, the pointer position,
// the wheel and the button flags. It also confines the cursor during runs. Main thread only.
//
// Frame by frame:
//   resume          window (hidden) + renderer; normal mode: one empty frame, show, focus
//   first frame     takes the fonts the start-up's worker loaded meanwhile
//   events          buffers fill (keys, text, wheel, pointer, shots while a run is in progress)
//   redraw / pass   frame_tick drains the buffers, draws, renders, applies the frame's requests
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "input/derovuvu.h"
#include "input/frame_input.h"
#include "main/start_report.h"
#include "menu/app.h"
#include "vantleui-render/font_store.h"
#include "vantleui-render/renderer.h"
#include "vantleui-window/window.h"

namespace kavix {

struct MainWindow {
  App app;                                  // the application state
  std::unique_ptr<FontStore> fonts;         // the four fonts and the glyph atlas (null in tests)
  std::future<std::unique_ptr<FontStore>> fonts_loading;  // at start-up: the fonts a worker loads; the first frame takes them
  std::string typed_text;                   // typed or pasted since the last frame
  std::vector<MenuKey> menu_keys;           // since the last frame
  std::vector<InputEvent> input_events;     // window motion and shots since the last frame
  std::vector<std::string> held_keys;       // held now, each once, in press order
  std::vector<std::string> pressed_keys;    // pressed since the last frame, repeats excluded
  std::optional<std::string> shot_path;     // screenshot mode when present
  std::optional<std::string> sheet;         // KAVIX_DEMO names a sheet: it replaces the app's frame
  float shot_at = 3.0f;                     // seconds after start of the screenshot
  std::optional<Renderer> renderer;         // absent until the first resume
  Window* window = nullptr;                 // absent until the first resume
  Instant last_frame{};                     // previous frame tick
  Instant started{};                        // start-up
  float mouse[2] = {0, 0};                  // logical pixels
  float wheel = 0;                          // lines since the last frame
  std::uint32_t modifiers = 0;              // Shift 0x4, Control 0x20, Alt 0x100, Super 0x800
  bool clicked = false;                     // the left button went down since the last frame
  bool held = false;                        // the left button is down
  bool captured = false;                    // the cursor is confined and hidden
  bool focused = true;                      // the window has the keyboard focus (shown focused)
  bool shown = false;                       // the window has been made visible
  // Screenshot mode: when the capture was asked for, to give up if it never arrives.
  std::optional<Instant> capture_asked_at;
  double capture_give_up = 10;              // seconds to wait for a requested capture
  int exit_code = 0;                        // the process's exit code when the loop ends
  StartMoments start_moments;               // KAVIX_START_REPORT: the start-up moments passed
  double last_ui_ms = 0;                    // the last frame's update-and-draw pass, milliseconds
  // Reused every frame, emptied but never freed: a frame's buffers keep the last frame's storage.
  DrawList draw_list;                       // the frame's draw commands
  FrameInput frame_input;                   // the frame's input
  std::vector<InputEvent> frame_events;     // the window's events taken for the frame
  std::vector<DerovuvuEvent> raw_events;    // the raw queue drained for the frame
  std::vector<InputEvent> merged_events;    // both, in time order
};

// UI scale: client height / 1080, clamped to 0.75..3.0.
float ui_scale_for_height(int client_height);

MainWindow main_window_new(App app, std::unique_ptr<FontStore> fonts, std::optional<std::string> shot_path,
                           float shot_at);
// Runs the event loop until quit; returns the exit code.
int run_main_window(MainWindow& mw);

// ---------------------------------------------------------------- [SECTION] event handling, exposed for tests
void handle_window_event(MainWindow& mw, EventLoop& loop, const WindowEvent& e);
void handle_relative_motion(MainWindow& mw, double dx, double dy);
void track_key(MainWindow& mw, const std::string& name, bool pressed, bool repeat);
void set_mouse_capture(MainWindow& mw, bool on);

}  // namespace kavix
