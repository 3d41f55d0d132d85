#pragma once
// The toast at the bottom of the window: it rises and fades in, holds while the mouse rests on
// it or drags it, and fades and sinks when its time is up; a swipe of more than 90 px sends it
// out of the window to that side; an Undo button puts back the change it announced.
//
// It never covers a control of the screen beneath: when its place at the bottom centre, or the
// 30 px it rises through to get there, comes within 16 px of a control that ran earlier in the
// frame (the results' button row, a page's buttons, fields, switches and sliders), it rests at the
// nearest clear place instead: slid along its row beside that control, or 16 px above a control
// (it then rises through those 16 px only). Cards are surfaces, not controls here: it may lie over
// a card's edge while the controls on the card stay clear. Where nothing is clear, it keeps its
// place.
//
//   toast                               lasts (then 0.6 s to fade)
//   begins "Your flicks" (sens advice)  8 s
//   offers Undo                         6 s
//   any other                           4.5 s
//
// Main thread: draw_toasts once a frame, on the menu and over a finished run.
#include <string_view>

#include "input/frame_input.h"
#include "kit/anim_store.h"
#include "menu/app.h"

namespace kavix {

inline constexpr float kToastFadeOut = 0.6f;    // s after its duration before a toast is removed
inline constexpr float kToastSwipe = 90.0f;      // px a drag must pass to dismiss
inline constexpr float kToastRise = 30.0f;       // px the toast rises as it comes in, sinks as it goes
inline constexpr float kToastClearance = 16.0f;  // px between a moved toast and the controls beside or below

// Where the toast rests and how far below that it comes in from.
struct ToastPlace {
  Rect box;                 // the resting box
  float rise = kToastRise;  // px it rises into the box (and sinks out of it)
};

// How long a toast with this text shows, s.
float toast_duration(std::string_view text, bool offers_undo);

// The toast's resting box for a window of w × h: (x0, y0, width, 46).
Rect toast_rest_rect(const DrawList& dl, std::string_view text, bool offers_undo, float window_w, float window_h);

// Where a toast whose place is `rest` rests over the controls a frame ran before it, in a window
// window_w wide: `rest` when neither it nor the kToastRise below it, where it comes in, comes
// within kToastClearance of a control to either side or touches one (cards and what a clip hides
// do not count; the toast's own box is skipped). Else the nearest clear place, counting the
// horizontal move plus twice the vertical one, among: its height or kToastClearance above a
// control (its way in then that clearance only), each centred or slid beside a control in that
// row, within the window. `rest` when none is clear.
ToastPlace toast_clear_place(const Rect& rest, const RanControls& controls, float window_w);

void draw_toasts(App& app, DrawList& dl, const FrameInput& in);

}  // namespace kavix
