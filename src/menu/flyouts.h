#pragma once
// The sidebar's flyouts: small panels beside the Drills and Settings items that open when the
// mouse rests on the item. The Drills flyout shows the Drills page with a filter; the Settings
// flyout opens the quick settings (the finder, the crosshair editor, four overlays).
//
// Intent, not position, keeps a flyout open: a 0.22 s dwell opens it, and a triangle from the
// last mouse position on the item to the panel's left edge (the corridor) keeps it open while the
// mouse travels diagonally across the other items; resting 0.45 s in the corridor lets go. A click
// on an item chooses its page: the flyout closes, and opens again only after the mouse has left
// the item and come back, so it does not stand over the page just chosen.
//
// Main thread, inside the menu frame: animate_flyout before the page (the frame masks the page's
// mouse while the pointer travels to the panel or lies in it), draw_nav_flyout after it.
#include <cstddef>
#include <span>

#include "input/frame_input.h"
#include "menu/app.h"

namespace kavix {

inline constexpr float kFlyoutDwell = 0.22f;  // s on Drills or Settings before its flyout opens
inline constexpr float kFlyoutGrace = 0.45f;  // s of rest in the corridor before it closes

// Opens, keeps and closes the flyout for the mouse at (x, y) over the six page-item rectangles.
void animate_flyout(App& app, const FrameInput& in, float x, float y, std::span<const Rect> items);

// Draws the open (or fading) flyout and runs a clicked row.
void draw_nav_flyout(App& app, DrawList& dl, const FrameInput& in);

// The pointer is travelling toward the open flyout or lies in its panel: the page gets no mouse.
bool flyout_takes_mouse(const App& app, float x, float y);

}  // namespace kavix
