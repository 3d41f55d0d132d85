#pragma once
// The one hover-and-press step every interactive control of the kit runs before it draws: given
// the control's id and hit rectangle, it answers whether the pointer is over the control, whether
// the control took this frame's press, and whether it holds the mouse or let go of it. The
// pointer state comes from one record, the DrawList's (mouse, clicked, held), and the ids that
// outlive a call live in the AnimStore (anim_store.h).
//
// Rules:
//   - Inside: x ≤ mouse x ≤ x + w and y ≤ mouse y ≤ y + h (edges count), and, when a clip is in
//     force, the pointer within the clip (x ≤ mouse x < x + w, likewise y; an empty clip holds
//     nothing). What the clip hides is never hovered and never pressed.
//   - Topmost wins: every call records its control (id, rect, clip) in this frame's list, in
//     draw order; begin_widget_frame keeps that list as the last frame's. The covering control
//     is the last one in the last frame's list that holds the pointer where it is now (rect and
//     clip, as above); it is looked up again whenever the pointer position differs from the one
//     it was found for, so a pointer that has just arrived is judged against the controls now
//     under it, and one parked away for part of a frame and brought back is judged where it is.
//     A control is hovered when the pointer is inside it and the covering control is none or
//     has its id. Layouts rarely change between frames: a control that first runs this frame
//     covers nothing until the next, one that stopped running still covers for one frame.
//   - One press, one control: a hovered control takes the press when the button went down this
//     frame and no other control has taken it since begin_widget_frame; it becomes `active`,
//     replacing any other id.
//   - While `active` is its id the control is held as long as the button is down, wherever the
//     pointer goes; on the first call with the button up it is released and `active` clears.
//
// A drag, call by call (`active` after the call):
//   | frame      | button          | pressed | held | released | active |
//   | n          | went down on it | yes     | yes  | no       | its id |
//   | n+1 .. m-1 | down, anywhere  | no      | yes  | no       | its id |
//   | m          | up, anywhere    | no      | no   | yes      | none   |
// A press and release within one frame gives pressed and released together.
//
// The owner of the store calls begin_widget_frame once per frame before the first control. An
// owner that never does (frame stays 0) gets each control's own hit test: overlapping controls
// then both take a press, and no list is kept. The lists keep their memory from frame to frame,
// so a steady frame allocates nothing here. This step does not draw, animate or play sounds.
// Main thread only.
#include <string_view>

#include "kit/anim_store.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

struct Interaction {
  bool hovered = false;   // the pointer is over it: inside, within the clip, no control above it
  bool pressed = false;   // it took this frame's press and is now the active control
  bool held = false;      // it is active and the button is down (the press frame included)
  bool released = false;  // it was active and the button is up: it let go this frame
};

// Starts a frame of controls: the controls the frame that ended ran become the list the covering
// control is found in, the press of the new frame is free to take, and an active id whose control
// did not run during the frame that ended is dropped (its page or overlay closed mid-drag).
void begin_widget_frame(AnimStore& store);

// The label drawn for control id (a switch's or slider's name beside it, a hint under that)
// belongs to the control where the controls around it are concerned: label joins the extent
// recorded for the control's latest run this frame, and a toast keeps clear of that extent as of
// the control itself. Hover and press still use the hit rectangle alone. Call it after the
// control ran; before, or for an id that did not run, it does nothing.
void label_control(AnimStore& store, std::string_view id, const Rect& label);

// The shared step for the control id with hit rectangle rect, under the DrawList's current clip;
// the kind is recorded with it and changes nothing here.
Interaction interact(const DrawList& dl, AnimStore& store, std::string_view id, const Rect& rect,
                     ControlKind kind = ControlKind::Control);

}  // namespace kavix
