// A window destroyed under the program by another X client (`xdotool windowclose`, a session tool
// tidying up): to the program it is the window closing, never the end of the process.
//
// Xlib's default error handler prints the failed request and exits with code 1, and the first
// request after the destruction fails: presenting a frame (software GL puts the picture with
// X_ShmPutImage), a query of the window. So the glue takes the error handler for the process once
// and marks a watched window destroyed when an error names it as a bad window or drawable; every
// other error goes on to the handler that was there before (SDL's, then Xlib's). The destruction's
// own DestroyNotify, seen among the window-system events, marks it too, should nothing fail first.
// The loop turns the mark into close requests (window.cpp).
//
// This file does not end or save anything, and it does not hide the window's X connection dying
// (display_lost_x11.cpp does that). Main thread only: errors of the window system's connection
// arrive on the thread that makes its requests, the main thread.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "vantleui-window/window_sdl.h"

namespace kavix {
namespace {

std::vector<Window*> g_watched;                    // the windows made on X11 and not yet destroyed
std::atomic<Display*> g_display{nullptr};          // their connection; errors of others pass on
int (*g_previous)(Display*, XErrorEvent*) = nullptr;  // the handler before ours, set once
bool g_installed = false;

// The watched window an X resource id names, or null.
Window* watched(XID id) {
  for (Window* w : g_watched)
    if (w->x11_window == id) return w;
  return nullptr;
}

bool any_destroyed() {
  return std::any_of(g_watched.begin(), g_watched.end(), [](const Window* w) { return w->destroyed; });
}

int on_x_error(Display* d, XErrorEvent* e) {
  if (d == g_display.load(std::memory_order_relaxed)) {
    const bool bad_window = e->error_code == BadWindow || e->error_code == BadDrawable;
    Window* w = watched(e->resourceid);
    // A window that is gone is named as a bad window or drawable; once it is known gone, every
    // request still naming it (the GL driver's, SDL's as it lets go) fails the same harmless way.
    if (w != nullptr && bad_window) w->destroyed = true;
    if (w != nullptr && w->destroyed) return 0;
    // So do SDL's requests about the windows that went with it: a window manager's frame around
    // it, or the parent SDL asks a gone window for and then uses unset (X_TranslateCoords).
    if (bad_window && any_destroyed()) return 0;
  }
  return g_previous != nullptr ? g_previous(d, e) : 0;
}

}  // namespace

void watch_for_destruction(Window& w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w.sdl, &info) || info.subsystem != SDL_SYSWM_X11) return;
  w.x11_window = info.info.x11.window;
  g_display.store(info.info.x11.display, std::memory_order_relaxed);
  g_watched.push_back(&w);
  // Installed once: SDL's video start installs its own handler over whatever is there, ours
  // included, and calls on to it; installing ours again would make the two call each other.
  if (!g_installed) {
    g_previous = XSetErrorHandler(on_x_error);
    g_installed = true;
  }
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // DestroyNotify reaches the loop
}

void note_window_system_event(const SDL_Event& ev) {
  if (ev.type != SDL_SYSWMEVENT || ev.syswm.msg == nullptr || ev.syswm.msg->subsystem != SDL_SYSWM_X11) return;
  const XEvent& x = ev.syswm.msg->msg.x11.event;
  if (x.type != DestroyNotify) return;
  if (Window* w = watched(x.xdestroywindow.window)) w->destroyed = true;
}

void forget_destroyed(Window& w) {
  const auto at = std::find(g_watched.begin(), g_watched.end(), &w);
  if (at == g_watched.end()) return;
  // The requests SDL made as it let go of a destroyed window fail on their way back: take those
  // errors while the window is still known, so none reaches Xlib's handler later.
  if (w.destroyed) {
    if (Display* d = g_display.load(std::memory_order_relaxed)) XSync(d, False);
  }
  g_watched.erase(at);
}

}  // namespace kavix
