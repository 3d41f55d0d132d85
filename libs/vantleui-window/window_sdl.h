#pragma once
// Internal to vantleui-window: the window record behind the opaque handle.
#include <SDL2/SDL.h>

#include <chrono>

#include "vantleui-window/window.h"

namespace kavix {

struct Window {
  SDL_Window* sdl = nullptr;
  SDL_GLContext gl = nullptr;
  int refresh_hz = 60;                                  // display refresh, for the limiter
  bool driver_vsync = false;                            // the driver took a swap interval of 1
  bool limiter = false;                                 // pace presentation ourselves
  int fast_frames = 0;                                  // consecutive frames faster than half a period
  std::chrono::steady_clock::time_point last_present{};
  bool own_fullscreen = false;                          // fullscreen done by sizing (no window manager)
  SDL_Rect windowed_rect{0, 0, 0, 0};                   // where the window returns when leaving it
  float dpi_scale = 1.0f;                               // physical pixels per logical one beyond SDL's (dpi_scaled)
  int fit_width = 0, fit_height = 0;                    // fit_display: the windowed size where it fits; 0 = not fitted
  bool fit_framed = false;                              // left fullscreen under a window manager: fit once framed
  unsigned long x11_window = 0;                         // the X window, 0 on other window systems
  bool destroyed = false;                               // destroyed under the program by another X client
};

bool window_manager_running(SDL_Window* w);

// window_destroyed_x11.cpp: a window destroyed by another X client is marked `destroyed` (from the
// X error that names it, or its DestroyNotify) instead of ending the process in Xlib's handler.
void watch_for_destruction(Window& w);            // window_create, once the window exists
void note_window_system_event(const SDL_Event& ev);  // every event the loop takes
void forget_destroyed(Window& w);                 // window_destroy, after SDL let go of it

}  // namespace kavix
