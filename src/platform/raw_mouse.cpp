#include "platform/raw_mouse.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>

namespace kavix {

struct RawMouse {
  Display* display = nullptr;                  // owned; abandoned (not closed) once dead
  int xi_opcode = 0;                           // XInput's major opcode on this connection
  bool dead = false;                           // the connection ended under us
  bool modes_known = false;                    // absolute[] matches the server's device list
  std::array<bool, 256> absolute{};            // by device id: x or y axis is absolute
  double carry_x = 0, carry_y = 0;             // fractional counts not yet reported, |v| < 1
};

namespace {

// Raw values past this are nonsense from a broken device; they are clipped, not wrapped.
constexpr double kMaxCounts = 1e9;

std::string describe_unreachable_display(const std::string& name) {
  const char* shown = XDisplayName(name.empty() ? nullptr : name.c_str());
  if (!shown || !*shown) return "no X display (DISPLAY is not set)";
  return std::string("cannot open X display \"") + shown + "\"";
}

// One round trip for every device at once: asking for a single id that has just gone away
// would raise an X error, and the process-wide error handler is not ours to replace.
void learn_axis_modes(RawMouse& m) {
  m.absolute.fill(false);
  int count = 0;
  XIDeviceInfo* info = XIQueryDevice(m.display, XIAllDevices, &count);
  for (int i = 0; i < count; ++i) {
    const XIDeviceInfo& dev = info[i];
    if (dev.deviceid < 0 || dev.deviceid >= static_cast<int>(m.absolute.size())) continue;
    for (int c = 0; c < dev.num_classes; ++c) {
      if (dev.classes[c]->type != XIValuatorClass) continue;
      const auto* axis = reinterpret_cast<const XIValuatorClassInfo*>(dev.classes[c]);
      if ((axis->number == 0 || axis->number == 1) && axis->mode == XIModeAbsolute)
        m.absolute[static_cast<std::size_t>(dev.deviceid)] = true;
    }
  }
  if (info) XIFreeDeviceInfo(info);
  m.modes_known = true;
}

bool is_absolute_device(RawMouse& m, int device_id) {
  if (!m.modes_known) learn_axis_modes(m);
  if (device_id < 0 || device_id >= static_cast<int>(m.absolute.size())) return false;
  return m.absolute[static_cast<std::size_t>(device_id)];
}

// Adds the raw value to the carried fraction and takes out the whole counts.
std::int32_t take_whole_counts(double raw, double& carry) {
  if (!std::isfinite(raw)) raw = 0;
  double total = carry + raw;
  if (std::fabs(total) > kMaxCounts) {
    carry = 0;
    return total > 0 ? static_cast<std::int32_t>(kMaxCounts) : -static_cast<std::int32_t>(kMaxCounts);
  }
  const double whole = std::trunc(total);
  carry = total - whole;
  return static_cast<std::int32_t>(whole);
}

RawMouseRead decode_motion(RawMouse& m, const XIRawEvent& ev, RawMouseReport& out) {
  // raw_values holds one value per set bit of the mask, lowest axis first; x and y are axes 0, 1.
  double raw[2] = {0, 0};
  const double* value = ev.raw_values;
  for (int axis = 0; axis < 2 && axis < ev.valuators.mask_len * 8; ++axis) {
    if (XIMaskIsSet(ev.valuators.mask, axis)) raw[axis] = *value++;
  }
  if (is_absolute_device(m, ev.sourceid)) return RawMouseRead::Nothing;
  const std::int32_t dx = take_whole_counts(raw[0], m.carry_x);
  const std::int32_t dy = take_whole_counts(raw[1], m.carry_y);
  if (dx == 0 && dy == 0) return RawMouseRead::Nothing;
  out = {.kind = RawMouseReportKind::Motion, .button = 0, .dx = dx, .dy = dy};
  return RawMouseRead::Report;
}

RawMouseRead decode_button(const XIRawEvent& ev, RawMouseReport& out) {
  std::uint8_t button = 0;
  switch (ev.detail) {
    case 1: button = 1; break;  // left
    case 3: button = 2; break;  // right
    case 2: button = 3; break;  // middle
    case 8: button = 4; break;  // back
    case 9: button = 5; break;  // forward
    default: return RawMouseRead::Nothing;  // wheel steps and extra buttons
  }
  out = {.kind = RawMouseReportKind::Press, .button = button, .dx = 0, .dy = 0};
  return RawMouseRead::Report;
}

RawMouseRead decode_event(RawMouse& m, XEvent& event, RawMouseReport& out) {
  XGenericEventCookie& cookie = event.xcookie;
  if (cookie.type != GenericEvent || cookie.extension != m.xi_opcode) return RawMouseRead::Nothing;
  if (!XGetEventData(m.display, &cookie)) return RawMouseRead::Nothing;
  RawMouseRead result = RawMouseRead::Nothing;
  switch (cookie.evtype) {
    case XI_RawMotion:
      result = decode_motion(m, *static_cast<const XIRawEvent*>(cookie.data), out);
      break;
    case XI_RawButtonPress:
      result = decode_button(*static_cast<const XIRawEvent*>(cookie.data), out);
      break;
    case XI_HierarchyChanged:  // devices came or went: ids may be reused
    case XI_DeviceChanged:     // a device's axes changed
      m.modes_known = false;
      break;
    default:
      break;
  }
  XFreeEventData(m.display, &cookie);
  return result;
}

}  // namespace

RawMouseOpen open_raw_mouse(const std::string& display_name) {
  Display* display = XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str());
  if (!display) return {nullptr, describe_unreachable_display(display_name)};

  int opcode = 0, first_event = 0, first_error = 0;
  if (!XQueryExtension(display, "XInputExtension", &opcode, &first_event, &first_error)) {
    XCloseDisplay(display);
    return {nullptr, "the X server has no XInput extension"};
  }
  // 2.1 is the first version that keeps raw events flowing while a window holds a grab.
  int major = 2, minor = 2;
  if (XIQueryVersion(display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 1)) {
    XCloseDisplay(display);
    return {nullptr, "the X server offers XInput " + std::to_string(major) + "." + std::to_string(minor) +
                         ", raw input needs 2.1"};
  }

  unsigned char raw_bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(raw_bits, XI_RawMotion);
  XISetMask(raw_bits, XI_RawButtonPress);
  unsigned char device_bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(device_bits, XI_HierarchyChanged);
  XISetMask(device_bits, XI_DeviceChanged);
  XIEventMask masks[2] = {
      {XIAllMasterDevices, static_cast<int>(sizeof raw_bits), raw_bits},
      {XIAllDevices, static_cast<int>(sizeof device_bits), device_bits},
  };
  if (XISelectEvents(display, DefaultRootWindow(display), masks, 2) != Success) {
    XCloseDisplay(display);
    return {nullptr, "the X server refused the raw input selection"};
  }
  XSync(display, False);

  auto* mouse = new RawMouse;
  mouse->display = display;
  mouse->xi_opcode = opcode;
  return {mouse, {}};
}

RawMouseRead read_raw_mouse(RawMouse& m, RawMouseReport& out) {
  if (m.dead) return RawMouseRead::Closed;
  // Events already in Xlib's queue are read without touching the socket. Otherwise the socket is
  // watched here rather than inside Xlib, so a server that goes away ends this connection
  // quietly instead of through Xlib's fatal-error path.
  while (XQLength(m.display) == 0) {
    pollfd watch{ConnectionNumber(m.display), POLLIN | POLLRDHUP, 0};
    const int ready = poll(&watch, 1, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || (watch.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) != 0) {
      m.dead = true;
      return RawMouseRead::Closed;
    }
    XEventsQueued(m.display, QueuedAfterReading);
  }
  XEvent event;
  XNextEvent(m.display, &event);
  return decode_event(m, event, out);
}

void close_raw_mouse(RawMouse* mouse) {
  if (!mouse) return;
  if (mouse->dead)
    close(ConnectionNumber(mouse->display));
  else
    XCloseDisplay(mouse->display);
  delete mouse;
}

}  // namespace kavix
