#pragma once
// Raw mouse reports from the X server through XInput2, on a connection of their own.
//
// open_raw_mouse connects to the X display, asks for XInput 2.2 and selects raw motion and raw
// button presses of every master pointer on the root window. XInput 2.1 and later deliver raw
// events to such a selection whatever window has the focus and whatever grab is active, so the
// reports keep coming while the game window confines the cursor. Raw values are the device's own
// unaccelerated counts. X buttons 1, 3, 2, 8 and 9 are reported as buttons 1 to 5 (left, right,
// middle, back, forward); the wheel's buttons 4 to 7 and every release are ignored. Motion from a
// device whose x or y axis is absolute (a tablet, a touch screen, some virtual machines' pointers)
// is dropped; its buttons still count. Fractional raw values (touchpads) are carried over to the
// next report, so slow motion adds up to whole counts instead of vanishing.
//
// One RawMouse belongs to one thread. This module does not stamp reports with a time, queue
// them, start threads or touch the process-wide Xlib handlers: a connection that dies is
// abandoned rather than closed, because Xlib's close would write to it and end the process.
#include <cstdint>
#include <string>

namespace kavix {

struct RawMouse;  // the X connection and what it knows of the devices

enum class RawMouseReportKind : std::uint8_t { Motion = 0, Press = 1 };

struct RawMouseReport {
  RawMouseReportKind kind = RawMouseReportKind::Motion;
  std::uint8_t button = 0;           // 1 left, 2 right, 3 middle, 4 back, 5 forward (presses only)
  std::int32_t dx = 0, dy = 0;       // whole mouse counts, not both 0 (motion only)
};

struct RawMouseOpen {
  RawMouse* mouse = nullptr;  // null when opening failed
  std::string error;          // why, in one line, when mouse is null
};

enum class RawMouseRead : std::uint8_t {
  Report,   // `out` holds one report
  Nothing,  // an X event that is no report was consumed
  Closed,   // the X connection is gone; only close_raw_mouse may follow
};

// Connects to `display_name` (empty: $DISPLAY) and selects the raw events.
RawMouseOpen open_raw_mouse(const std::string& display_name);

// Blocks until the next X event arrives (or the connection ends) and decodes it.
RawMouseRead read_raw_mouse(RawMouse& mouse, RawMouseReport& out);

// Ends the connection (or, after Closed, only frees what is ours) and frees `mouse`.
void close_raw_mouse(RawMouse* mouse);

}  // namespace kavix
