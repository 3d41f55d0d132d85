// The window of another running program brought forward on the X display (program_window.h).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "vantleui-window/program_window.h"

namespace kavix {
namespace {

// The most windows looked at: more than any desktop shows.
constexpr long kMaxWindows = 4096;

bool g_x_error = false;  // set by the handler below while bring_program_window_forward asks

// A window that went away between two requests is no reason to end the process (Xlib's default).
int note_x_error(Display*, XErrorEvent*) {
  g_x_error = true;
  return 0;
}

// The 32-bit values of a property of the window (windows, atoms, cardinals); none when it is
// missing or of another format.
std::optional<std::vector<unsigned long>> values_of(Display* d, ::Window w, Atom property) {
  if (property == None) return std::nullopt;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status =
      XGetWindowProperty(d, w, property, 0, kMaxWindows, False, AnyPropertyType, &type, &format, &count, &after, &data);
  std::optional<std::vector<unsigned long>> out;
  if (status == Success && data != nullptr && format == 32) {
    const auto* values = reinterpret_cast<const unsigned long*>(data);  // Xlib hands format 32 as longs
    out.emplace(values, values + count);
  }
  if (data != nullptr) XFree(data);
  return out;
}

// Whether the window names no machine, or this one.
bool on_this_machine(Display* d, ::Window w) {
  XTextProperty machine{};
  if (!XGetWMClientMachine(d, w, &machine) || machine.value == nullptr) return true;
  const std::string named(reinterpret_cast<const char*>(machine.value), machine.nitems);
  XFree(machine.value);
  char host[HOST_NAME_MAX + 1] = {};
  if (gethostname(host, sizeof host - 1) != 0) return true;
  return named == host;
}

bool shown(Display* d, ::Window w) {
  XWindowAttributes attrs{};
  return XGetWindowAttributes(d, w, &attrs) != 0 && attrs.map_state == IsViewable;
}

// The program's window: the first listed (or, with no list, shown) window of the process.
std::optional<::Window> find_window(Display* d, pid_t pid, const std::optional<std::vector<unsigned long>>& listed) {
  const Atom wm_pid = XInternAtom(d, "_NET_WM_PID", True);
  if (wm_pid == None) return std::nullopt;  // no client on this server gave its process id
  std::vector<::Window> candidates;
  if (listed) {
    candidates.assign(listed->begin(), listed->end());
  } else {
    ::Window root_back = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root_back, &parent, &children, &count) != 0 && children != nullptr) {
      candidates.assign(children, children + count);
      XFree(children);
    }
  }
  for (const ::Window w : candidates) {
    const auto owner = values_of(d, w, wm_pid);
    if (!owner || owner->size() != 1 || (*owner)[0] != static_cast<unsigned long>(pid)) continue;
    if (!on_this_machine(d, w) || (!listed && !shown(d, w))) continue;
    return w;
  }
  return std::nullopt;
}

bool supports(const std::optional<std::vector<unsigned long>>& supported, Atom atom) {
  if (!supported || atom == None) return false;
  for (const unsigned long a : *supported)
    if (a == atom) return true;
  return false;
}

}  // namespace

bool bring_program_window_forward(pid_t pid) {
  if (pid <= 0) return false;
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return false;
  g_x_error = false;
  const auto previous = XSetErrorHandler(note_x_error);
  const ::Window root = DefaultRootWindow(d);
  // The manager's own lists, when one runs that keeps them.
  const auto supported = values_of(d, root, XInternAtom(d, "_NET_SUPPORTED", True));
  const Atom active = XInternAtom(d, "_NET_ACTIVE_WINDOW", True);
  const Atom client_list = XInternAtom(d, "_NET_CLIENT_LIST", True);
  const bool managed = supports(supported, active) && supports(supported, client_list);
  const std::optional<::Window> window =
      find_window(d, pid, managed ? values_of(d, root, client_list) : std::nullopt);
  g_x_error = false;  // a listed window that went away while it was looked at is no failure of the request
  if (window && managed) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = *window;
    ev.xclient.message_type = active;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 2;            // asked for by the player (as from a task bar), not by the program itself
    ev.xclient.data.l[1] = CurrentTime;  // the launch carries no event time
    ev.xclient.data.l[2] = 0;            // this program has no window of its own
    XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
  } else if (window) {
    XRaiseWindow(d, *window);
    XSetInputFocus(d, *window, RevertToParent, CurrentTime);
  }
  XSync(d, False);  // the requests reach the server, and any error comes back, before the answer
  const bool asked = window.has_value() && !g_x_error;
  XSetErrorHandler(previous);
  XCloseDisplay(d);
  return asked;
}

}  // namespace kavix
