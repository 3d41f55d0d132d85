#pragma once
// The toast at the bottom of the window: it rises and fades in, holds while the mouse rests on
// it or drags it, and fades and sinks when its time is up; a swipe of more than 90 px sends it
// out of the window to that side; an Undo button puts back the change it announced.
//
//   toast                               lasts (then 0.6 s to fade)
//   begins "Your flicks" (sens advice)  8 s
//   offers Undo                         6 s
//   any other                           4.5 s
//
// Main thread: draw_toasts once a frame, on the menu and over a finished run.
#include <string_view>

#include "input/frame_input.h"
#include "menu/app.h"

namespace kavix {

inline constexpr float kToastFadeOut = 0.6f;  // s after its duration before a toast is removed
inline constexpr float kToastSwipe = 90.0f;   // px a drag must pass to dismiss

// How long a toast with this text shows, s.
float toast_duration(std::string_view text, bool offers_undo);

// The toast's resting box for a window of w × h: (x0, y0, width, 46).
Rect toast_rest_rect(const DrawList& dl, std::string_view text, bool offers_undo, float window_w, float window_h);

void draw_toasts(App& app, DrawList& dl, const FrameInput& in);

}  // namespace kavix
