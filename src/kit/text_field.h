#pragma once
// The kit's one-line text field: an underlined line of text that can be clicked to start an edit
// and, while edited, shows an orange underline and a blinking caret; and the typing rules an
// owner applies to the edit text (which characters enter, how many, Backspace by character).
//
// The field holds no text and no focus of its own: the caller says whether it is focused and what
// it shows, and decides what a click starts. It never masks (a caller that hides characters hands
// in a masked text). Its hit area goes through the shared behaviour step (widget_behaviour.h)
// under its id, so it reads the pointer from the DrawList (mouse, clicked): a screen whose input
// is parked behind a palette is neither hovered nor clicked, and a control drawn over it wins.
// Its only state is the hover spring under its id in the AnimStore.
//
//   field        width w                        hit area                              underline
//   any          shown text in font 1, at       x − 6 .. x + w + 6,                   (x, baseline + 8, w)
//                least 24                       baseline − size .. baseline + 0.4 size
//   idle         -                              -                                     1 px, white 0.12 → ~0.65 on hover
//   focused      -                              -                                     2 px, accent; caret 0.5 s period
//
// Limits count characters (Unicode scalar values), not bytes. Main thread only.
#include <cstddef>
#include <string>
#include <string_view>

#include "kit/anim_store.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

// What one field shows this frame and where.
struct TextFieldView {
  std::string_view id;           // the field's spring id, "<prefix>#<name>"
  bool focused = false;          // its text is being edited
  std::string_view text;         // the edit text when focused, else the stored value
  std::string_view placeholder;  // shown (secondary colour) when not focused and text is empty
  float x = 0;                   // left end of the text, logical px
  float baseline = 0;            // the text's baseline, logical px
  float size = 18;               // text size, px
  float alpha = 1;               // opacity of everything drawn; clamped to 0..1
  float dt = 0;                  // frame step, s
  float clock = 0;               // elapsed time, s; drives the caret blink
};

struct TextFieldResult {
  bool hovered = false;  // the pointer is inside the hit area, with no control above it
  bool clicked = false;  // it took this frame's press and is not focused: the caller may start an edit
  float width = 0;       // w, the text width (at least 24)
};

// Draws the field and reports its hover and click.
TextFieldResult draw_one_line_field(DrawList& dl, AnimStore& store, const TextFieldView& view);

// Which characters an edit takes and how many.
struct TextRule {
  bool (*accepts)(char32_t c) = nullptr;  // null: every character
  std::size_t limit = 0;                  // characters
};

// A code point below U+0020 or in U+007F..U+009F.
bool is_control_char(char32_t c);
// Any character but a control character.
bool accepts_printable(char32_t c);

// Appends each character of typed the rule accepts, in order, while text holds fewer than the
// rule's limit; characters beyond it are dropped. A malformed byte reads as U+FFFD.
void type_chars(std::string& text, std::string_view typed, const TextRule& rule);
// Removes the last character (one code point, however many bytes); nothing when text is empty.
void erase_last_char(std::string& text);
// The number of characters (code points) of text.
std::size_t count_chars(std::string_view text);

}  // namespace kavix
