// The end of the X connection under the program: Xlib's fatal I/O error path, which by default
// prints a line and exits, turned into the program's own last call.
//
// Xlib keeps one I/O error handler for the whole process, whichever connection failed and
// whichever thread met it: the window's connection on the main thread, or another thread's own
// connection (raw mouse input). Only the main thread answers: another thread waits there for the
// main thread, which meets the lost server at its next call, to end the process.
#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "vantleui-window/window.h"

namespace kavix {
namespace {

std::thread::id g_main_thread;                    // the thread that registered the call
void (*g_lost)(void* user) = nullptr;             // set once on the main thread before any loss
void* g_user = nullptr;
std::atomic<bool> g_answering{false};             // the main thread is in the call

int on_io_error(Display*) {
  if (std::this_thread::get_id() != g_main_thread || g_answering.exchange(true)) {
    for (;;) pause();  // the main thread ends the process
  }
  g_lost(g_user);
  _exit(1);  // the call must not return; should it, the process still cannot go on
}

}  // namespace

void window_on_display_lost(void (*lost)(void* user), void* user) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (lost == nullptr || driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  g_main_thread = std::this_thread::get_id();
  g_lost = lost;
  g_user = user;
  XSetIOErrorHandler(on_io_error);
}

}  // namespace kavix
