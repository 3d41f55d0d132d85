#pragma once
// The kit's interactive controls: push button, hover card, segmented control, slider and on/off
// toggle. Each is one call per frame that hit-tests the pointer against its own rectangle,
// advances its springs in the AnimStore (keyed by the id, with suffixes "#x", "#w", "#h" for a
// control's second and third spring), appends its commands and text, and reports what happened.
// Button, segmented control and toggle play the kit's UI sounds (ui_sound.h).
//
// Hit test: a point is inside a rectangle when x ≤ px ≤ x + w and y ≤ py ≤ y + h (edges count);
// a control is clicked when the pointer is inside and the DrawList's clicked flag is set. The
// pointer and the click come from the DrawList; the slider's drag reads the FrameInput.
//
// Values written back are always within their control's range: the segmented control writes only
// the index of an item that exists, the slider only a finite value between min and max, and a
// slider with zero width, an empty or non-finite range never writes at all.
//
// Controls keep nothing between frames except their springs and the slider's `active` id; a
// control drawn for the first time starts at rest in its current state. Main thread only.
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "input/frame_input.h"
#include "kit/anim_store.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

struct Response {
  Rect rect;             // the rectangle the caller passed
  bool hovered = false;  // the pointer is inside it this frame
  bool clicked = false;  // hovered and the button went down this frame
};

struct CardResponse {
  Rect rect;             // the rectangle the caller passed
  bool hovered = false;
  bool clicked = false;
  Rect lifted;           // where the card was drawn: rect raised by 2 px × hover
  float hover = 0;       // the hover spring, 0..1 (0 when not animated)
};

// A pill button with its label centred (font 1, 16 px): solid off-white with a dark label, or
// ghost, a translucent white fill with a hairline. It grows 3 % and rises 2 px on hover (spring
// 260/18). A click while alpha > 0.5 plays the UI tick; `clicked` is reported at any alpha.
Response button(DrawList& dl, AnimStore& store, std::string_view id, const Rect& rect, std::string_view label,
                bool ghost, float alpha, float dt);

// A card with a hairline border and the card fill; when animated it lifts 2 px and brightens its
// border on hover (spring 260/18). The caller draws the content inside `lifted`.
CardResponse hover_card(DrawList& dl, AnimStore& store, std::string_view id, const Rect& rect, float alpha, float dt,
                        bool animated);

// Each item's segment width: its label at 13.5 px in font 0 plus 28 (28 without a measurer).
std::vector<float> segment_widths(const DrawList& dl, std::span<const std::string_view> items);

// A row of items in a 36 px pill with a highlight sliding under the selected one (springs 170/16).
// A click on another item writes its index to `selected` and plays the UI click; the highlight
// moves from the next frame on. An index past the last item leaves `selected` alone (the highlight
// rests on the last item); no items draw nothing. Returns the total width.
float segmented_control(DrawList& dl, AnimStore& store, std::string_view id, float x, float y,
                        std::span<const std::string_view> items, std::size_t& selected, float alpha, float dt);

// A horizontal slider on the line y from left_x to right_x. A press within 8 px of its ends and 14
// px of its line makes it the store's `active` control; while active and the button is held the
// value follows the pointer, snapped to step (when step > 0) and kept within min..max; the button
// up clears `active`. The knob follows on a spring (400/34) and grows from 6 to 8 px while hovered
// or dragged.
void slider(DrawList& dl, AnimStore& store, const FrameInput& in, std::string_view id, float left_x, float right_x,
            float y, float& value, float min, float max, float step, float alpha, float dt);

// A 46 × 26 switch with its left edge at x and its middle on y; a press within x − 6..x + 52,
// y − 19..y + 19 flips `value` and plays the UI click. Returns true when flipped this frame.
bool toggle(DrawList& dl, AnimStore& store, std::string_view id, float x, float y, bool& value, float alpha,
            float dt);

}  // namespace kavix
