#pragma once
// The Signature page: how the player aims, read from the aim features of every stored run; the
// player's signature code to copy and send; and the newest runs held up against the player's own
// code or one pasted from the clipboard, each with a match percentage and a verdict.
//
// The code is a check against typos (a bad copy never decodes), not proof against tampering, and
// a match is a likeness: the page says no more than that. Nothing is sent anywhere.
//
// The own signature is rebuilt only when the number of stored runs changes; the pasted one lasts
// until the program ends. Main thread, inside a frame.
#include <cstdint>
#include <string>

#include "input/frame_input.h"
#include "menu/app.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

// x, y: the content column's left edge and the page's top, logical px; w: the column's width.
void draw_signature_page(App& app, DrawList& dl, FrameInput in, float x, float y, float w);

// Where the page's parts go for a content column at (x, y) of width w in a window window_h tall.
struct SignatureLayout {
  Rect copy;        // the Copy code button
  Rect cards[4];    // the feature cards
  Rect code_tile;   // "Your code"
  Rect check_tile;  // "Check runs"
  Rect paste;       // the Paste a code button
  Rect source;      // where the source switch (or its caption) stands
};
SignatureLayout signature_layout(float x, float y, float w, float window_h);

// The flick-shape card's sentence for the median peak position (0..1).
std::string flick_shape_sentence(float q50);
// The line shown instead of a code while fewer than 5 runs count.
std::string missing_code_message(std::uint32_t run_count);
// Characters per row of the code box for an inner width and the width of "M": 64, 32 or 16.
std::size_t code_row_chars(float inner_width, float m_width);
// The character shown at place t (0..255) of the code page_clock seconds after the page opened.
char typed_in_code_char(std::string_view code, std::size_t t, float page_clock);

}  // namespace kavix
