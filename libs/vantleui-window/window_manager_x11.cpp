// The window manager on the window's X display: whether one runs (without one, a bare X server as
// in headless test runs, nothing honours fullscreen requests, so the glue sizes the window itself),
// and the move request that lets a borderless window be dragged by a strip of its own.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "vantleui-window/window_sdl.h"

namespace kavix {

bool window_manager_running(SDL_Window* w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return true;  // SDL knows best
  Display* d = info.info.x11.display;
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == 0) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status =
      XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data);
  const bool running = status == Success && data != nullptr && count == 1;
  if (data != nullptr) XFree(data);
  return running;
}

// _NET_WM_MOVERESIZE (freedesktop window-manager hints): the window manager grabs the pointer and
// moves the window until the held button is released. Our implicit grab of the press is given up
// first, or the manager could not take the pointer.
bool window_start_move(Window& w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w.sdl, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  if (!window_manager_running(w.sdl)) return false;
  Display* d = info.info.x11.display;
  const ::Window xw = info.info.x11.window;
  const Atom move_resize = XInternAtom(d, "_NET_WM_MOVERESIZE", False);
  ::Window root = 0, child = 0;
  int root_x = 0, root_y = 0, win_x = 0, win_y = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(d, xw, &root, &child, &root_x, &root_y, &win_x, &win_y, &mask)) return false;
  XUngrabPointer(d, CurrentTime);
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = xw;
  ev.xclient.message_type = move_resize;
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = root_x;
  ev.xclient.data.l[1] = root_y;
  ev.xclient.data.l[2] = 8;  // _NET_WM_MOVERESIZE_MOVE
  ev.xclient.data.l[3] = 1;  // the left button
  ev.xclient.data.l[4] = 1;  // asked by a normal application
  const Status sent =
      XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
  XFlush(d);
  return sent != 0;
}

}  // namespace kavix
