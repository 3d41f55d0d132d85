#pragma once
// The kit's interactive controls: push button, hover card, segmented control, slider and on/off
// toggle. Each is one call per frame that follows the same steps: its id and hit rectangle go
// through the shared behaviour step (widget_behaviour.h: hover, one press per control, holding
// the mouse), its springs advance in the AnimStore (keyed by the id, with suffixes "#x", "#w",
// "#h" for a control's second and third spring), it appends its commands and text with the
// numbers of the style table (widget_style.h), and it returns a Response. Button, segmented
// control and toggle play the kit's UI sounds (ui_sound.h).
//
// Every input a control reads is the DrawList's pointer state (mouse, clicked, held): what the
// clip hides is not hovered, and where controls overlap only the one drawn last takes the press.
//
// Values written back are always within their control's range: the segmented control writes only
// the index of an item that exists, the slider only a finite value between min and max, and a
// slider with zero width, an empty or non-finite range never writes at all.
//
// Controls keep nothing between frames except their springs and the ids in the AnimStore; a
// control drawn for the first time starts at rest in its current state. Main thread only.
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "kit/anim_store.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

// What a control did this frame. rect is the control's rectangle: the caller's for button and
// hover card, the 36 px outline for the segmented control (its width is the control's), the hit
// area for slider and toggle.
//
//   |                | clicked            | changed / edit_finished                              |
//   | button, card   | took the press     | never                                                |
//   | segmented      | took the press     | both on the frame a press selects another item       |
//   | toggle         | took the press     | both on the frame it flips (every press)             |
//   | slider         | took the press     | changed on each frame the drag moves the value;      |
//   |                |                    | edit_finished on the release after a changed drag    |
struct Response {
  Rect rect;                   // the control's rectangle (above)
  bool hovered = false;        // the pointer is over it, inside the clip, with no control above it
  bool held = false;           // it holds the mouse: pressed on it and the button still down
  bool clicked = false;        // it took this frame's press (the button went down over it)
  bool changed = false;        // the value it edits changed this frame
  bool edit_finished = false;  // an edit of its value ended this frame: the moment to save it
  Rect lifted;                 // where it was drawn: a button grown and raised, a card raised; else rect
  float hover = 0;             // its hover spring, 0..1 (button, animated card); else 0
};
using CardResponse = Response;  // hover_card's result, the same record

// A pill button with its label centred: solid off-white with a dark label, or ghost, a
// translucent white fill with a hairline. It grows a little and rises on its hover spring. A press
// while alpha > 0.5 plays the UI tick; `clicked` is reported at any alpha.
Response button(DrawList& dl, AnimStore& store, std::string_view id, const Rect& rect, std::string_view label,
                bool ghost, float alpha, float dt);

// A card with a hairline border and the card fill; when animated it lifts and brightens its
// border on hover. The caller draws the content inside `lifted`.
Response hover_card(DrawList& dl, AnimStore& store, std::string_view id, const Rect& rect, float alpha, float dt,
                    bool animated);

// Each item's segment width: its label's width plus the item padding (the padding alone without a
// measurer).
std::vector<float> segment_widths(const DrawList& dl, std::span<const std::string_view> items);

// A row of items in a 36 px pill with a highlight sliding under the selected one.
// A press on another item writes its index to `selected` and plays the UI click; the highlight
// moves from the next frame on. An index past the last item leaves `selected` alone (the highlight
// rests on the last item); no items draw nothing and give a rect of width 0. The total width is
// the result's rect.w.
Response segmented_control(DrawList& dl, AnimStore& store, std::string_view id, float x, float y,
                           std::span<const std::string_view> items, std::size_t& selected, float alpha, float dt);

// A horizontal slider on the line y from left_x to right_x. A press within 8 px of its ends and 14
// px of its line makes it the store's `active` control; while it holds the mouse the value follows
// the pointer, snapped to step (when step > 0) and kept within min..max; the button up lets go.
// The knob follows on a spring and grows while hovered or dragged.
Response slider(DrawList& dl, AnimStore& store, std::string_view id, float left_x, float right_x, float y,
                float& value, float min, float max, float step, float alpha, float dt);

// A 46 × 26 switch with its left edge at x and its middle on y; a press within x − 6..x + 52,
// y − 19..y + 19 flips `value` and plays the UI click (the result's `changed`).
Response toggle(DrawList& dl, AnimStore& store, std::string_view id, float x, float y, bool& value, float alpha,
                float dt);

}  // namespace kavix
