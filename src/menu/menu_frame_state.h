#pragma once
// The small records the menu frame keeps in the application state between frames: the sidebar
// flyout, the toast display (drag and swipe), the back-button gesture, and the Drills page's
// filter that the flyout and the palette set.
//
// Plain data, created empty by app_new; main thread only. The functions that move them live in
// flyouts.h, toasts.h and back_gesture.h.
#include <cstdint>
#include <optional>
#include <string>

#include "vantleui-render/geometry.h"

namespace kavix {

// The Drills page's filter, in the order of the Drills flyout's rows.
enum class DrillFilter : std::uint8_t {
  All = 0,
  Starred = 1,
  Clicking = 2,
  Tracking = 3,
  Switching = 4,
  Reaction = 5,
  Precision = 6,
  Movement = 7,
};

// The sidebar flyout of the Drills or the Settings item.
//
//   closed    the mouse dwells on item 1 or 5; after 0.22 s the flyout opens
//   open      kept while the mouse is on the item, in the panel (grown 8 px) or in the corridor
//             between them; rest 0.45 s in the corridor, leave all three, or pick a row: closed
//   fading    shown still set while the panel fades out; gone below 1 % visibility
struct FlyoutState {
  bool open = false;            // a flyout is open and takes hover and clicks
  std::uint32_t index = 0;      // the sidebar item whose flyout is open (1 or 5)
  bool shown = false;           // the last opened flyout is still drawn (fading out)
  std::uint32_t shown_index = 0;
  std::uint32_t candidate = 0;  // the item under the mouse while closed
  float dwell = 0;              // s the mouse has stayed on the candidate
  float anchor[2] = {0, 0};     // the last mouse position inside the open flyout's item
  float last_mouse[2] = {0, 0}; // the mouse of the previous frame
  std::optional<Rect> panel;    // where the panel is drawn
  float grace = 0;              // s the mouse has rested inside the corridor
  bool in_corridor = false;     // this frame: the mouse travels toward the open panel
  bool pinned = false;          // demo scenes: held open until the mouse first moves
  std::optional<std::uint32_t> held_shut;  // the item last clicked: no dwell on it until the mouse leaves it
};

// The toast's drag and swipe, reset whenever the toast's text changes.
struct ToastDisplay {
  std::string seen_text;        // the toast text of the previous frame
  bool dragging = false;        // a press on the toast is being dragged
  float drag_start_x = 0;       // mouse x where the drag began
  float dismiss_direction = 0;  // 0, or -1 / +1 once swiped away to that side
  float release_offset = 0;     // px: where the toast was let go
};

// The back mouse button: a click goes back, a hold shows where to; Escape during it cancels.
struct BackGesture {
  float hold = 0;               // s the button has been held
  bool cancelled = false;       // Escape arrived during this hold
  bool was_held = false;        // the button's state in the previous frame
};

}  // namespace kavix
