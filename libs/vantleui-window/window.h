#pragma once
// vantleui-window - the event-loop glue over SDL2: one window with a GL 3.3 core context,
// its events translated into plain records, and the loop that drives a program's frames.
//
// The loop calls the program back at the moments a frame-driven program needs: once when it
// starts ("resumed"), for every window event and every relative mouse motion, when it has handled
// all pending events ("about to wait"), and when a redraw was requested. In normal mode the loop
// sleeps until an event arrives unless a redraw is pending; with poll_continuously it never
// sleeps. Frames are paced by presentation (vsync) where the driver gives it, otherwise by a
// limiter at the display's refresh rate. A window that another X client destroys under the program
// (xdotool windowclose) asks to close after every pass of events; its frames are no longer shown.
//
// This module does not know about the application, keep input state between events, or draw.
#include <cstdint>
#include <optional>
#include <string>

#include "vantleui-render/gpu.h"

namespace kavix {

struct Window;  // opaque: the SDL window and its GL context

struct WindowAttributes {
  const char* title = "";
  bool fullscreen = false;  // borderless fullscreen on the monitor under the pointer
  int width = 0;            // inner size when windowed, window coordinates
  int height = 0;
  bool visible = false;
  bool decorated = true;         // false: no title bar or border (the program draws its own)
  bool resizable = true;
  bool on_primary = false;       // centred on the primary display instead of the one under the pointer
  bool dpi_scaled = false;       // width and height are logical: on X11 the window takes the X server's
                                 // DPI scale (display_dpi.h) more pixels, and window_scale_factor includes it
  bool fit_display = false;      // windowed, never beyond the display's usable area: a side longer than the
                                 // area shrinks to fit it; centred there
};

// Logical keys the menus react to, whatever the physical key.
enum class NamedKey : std::uint8_t {
  Other, Enter, Escape, Backspace, ArrowUp, ArrowDown, ArrowLeft, ArrowRight, Space, Delete
};

// Modifier bits as the program stores them.
namespace modifier {
inline constexpr std::uint32_t kShift = 0x4;
inline constexpr std::uint32_t kControl = 0x20;
inline constexpr std::uint32_t kAlt = 0x100;
inline constexpr std::uint32_t kSuper = 0x800;
}  // namespace modifier

enum class WindowEventKind : std::uint8_t {
  Resized,           // w, h: new client size in physical pixels
  CloseRequested,    // asked to close, or destroyed under the program by another client
  Focused,           // pressed: gained (true) or lost (false)
  Key,               // code (physical key name, empty = unidentified), named, pressed, repeat
  Text,              // text typed; repeat and modifiers as of the key press that produced it
  ModifiersChanged,  // modifiers
  CursorMoved,       // x, y physical pixels
  Wheel,             // wheel_lines (positive = away from the player)
  MouseButton,       // button 1..5 (left, right, middle, back, forward; 0 = other), pressed
  ScaleChanged,
};

struct WindowEvent {
  WindowEventKind kind = WindowEventKind::Resized;
  int w = 0, h = 0;
  std::string code;
  NamedKey named = NamedKey::Other;
  bool pressed = false;
  bool repeat = false;
  std::string text;
  std::uint32_t modifiers = 0;
  double x = 0, y = 0;
  float wheel_lines = 0;
  int button = 0;
};

struct EventLoop {
  Window* window = nullptr;  // the window whose coordinates events are given in
  bool poll_continuously = false;
  bool exit_requested = false;
  bool redraw_requested = false;
};

struct EventLoopCallbacks {
  void* user = nullptr;
  void (*resumed)(void* user, EventLoop& loop) = nullptr;
  void (*window_event)(void* user, EventLoop& loop, const WindowEvent& e) = nullptr;
  void (*relative_motion)(void* user, EventLoop& loop, double dx, double dy) = nullptr;
  void (*about_to_wait)(void* user, EventLoop& loop) = nullptr;
  void (*redraw)(void* user, EventLoop& loop) = nullptr;
};

// Starts the window system; false with a reason when there is none.
bool window_system_start(std::string* error);
void window_system_stop();

Window* window_create(const WindowAttributes& attrs, std::string* error);
void window_destroy(Window* w);
gpu::SurfaceHost window_surface_host(Window& w);
void window_client_size(const Window& w, int* width, int* height);  // physical pixels
void window_set_visible(Window& w, bool visible);
void window_focus(Window& w);
bool window_visible(const Window& w);
void window_minimize(Window& w);
// Physical pixels per logical pixel: the drawable's pixels per window coordinate (1 unless the
// display is high-density), times the DPI scale of a dpi_scaled window; 0 when unknown.
float window_scale_factor(const Window& w);
// Hands the window to the window manager for a move that follows the pointer until the button
// it holds is released (a borderless window's own title strip). Call right after the press; false
// when there is no window manager to ask or it was refused.
bool window_start_move(Window& w);
// Borderless fullscreen on the window's display, or back to windowed: where the window was, or, for
// a fit_display window that would not lie inside the usable area there, the fitted rectangle.
void window_set_fullscreen(Window& w, bool fullscreen);
// Confines the pointer to the window, hides it and switches to relative motion; or frees it.
void window_set_cursor_captured(Window& w, bool captured);
// Paces presentation to the display when the driver gives no vsync.
void window_note_vsync(Window& w, bool driver_vsync);
// The picture the window manager shows for the window (task bar, switcher): width × height
// RGBA pixels, top row first, straight alpha. Copied; the caller keeps its pixels.
void window_set_icon(Window& w, int width, int height, const std::uint8_t* rgba);

// Calls lost(user) on the main thread when the connection to the display ends under the program
// (the X server was killed or went away). lost must not return: nothing can be drawn any more,
// so it ends the process (when it returns, the process ends with code 1). Other threads that
// meet the lost connection wait for the main thread. Call on the main thread once the window
// exists; nothing happens on window systems other than X11.
void window_on_display_lost(void (*lost)(void* user), void* user);

// Runs until exit_requested is set by a callback.
void run_event_loop(EventLoop& loop, const EventLoopCallbacks& cb);


// Physical key name of an SDL scancode ("KeyA", "ArrowLeft", "ControlLeft"); empty when the key
// has no name (unidentified).
std::string_view key_code_name(int sdl_scancode);

}  // namespace kavix
