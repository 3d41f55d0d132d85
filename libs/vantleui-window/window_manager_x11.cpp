// Whether a window manager runs on the window's X display. Without one (a bare X server, as in
// headless test runs) nothing honours fullscreen requests, so the glue sizes the window itself.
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

}  // namespace kavix
