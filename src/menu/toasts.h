#pragma once
// The toast at the bottom of the window: it rises and fades in, holds while the mouse rests on
// it or drags it, and fades and sinks when its time is up; a swipe of more than 90 px sends it
// out of the window to that side; an Undo button puts back the change it announced.
//
// It never comes near a control of the screen beneath: it keeps kToastClearance on every side of
// each control that ran earlier in the frame (the results' button row, a page's buttons, fields,
// switches and sliders), counting the label drawn for a control (label_control) as part of it, at
// rest and all the way in. When its place at the bottom centre, with the 30 px it rises through
// to get there, is not that clear, it rests at the nearest clear place instead: slid along its
// row beside a control, or kToastClearance above a control, where it fades in without rising.
// Cards are surfaces, not controls here: it may lie over a card's edge while the controls on the
// card stay clear. Where nothing is clear, it keeps its place.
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
inline constexpr float kToastClearance = 16.0f;  // px kept between a toast and a control, on every side
inline constexpr float kToastOvershoot = 0.03f;  // the share of its rise the entrance spring carries it past its place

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
// window_w wide: `rest` when it stays kToastClearance clear of every control (with its label) on
// every side, from kToastRise below its box, where it comes in, to the spring's overshoot above
// (cards and what a clip hides do not count; the toast's own box is skipped). Else the nearest
// clear place, counting the horizontal move plus twice the vertical one, among: its height, or
// kToastClearance above a control with no rise, each centred or slid beside a control in that
// row, within the window. `rest` when none is clear.
ToastPlace toast_clear_place(const Rect& rest, const RanControls& controls, float window_w);

void draw_toasts(App& app, DrawList& dl, const FrameInput& in);

}  // namespace kavix
