#pragma once
// The frame's draw list: everything a frame shows, as a flat list of commands in drawing order.
//
// Pages and kit helpers append rounded rectangles (filled, blurred, outlined, rotated), glyphs
// from the glyph atlas and pictures from the image atlas; the renderer turns the list into GPU
// instances and draws later commands over earlier ones. Every command is stamped with the clip
// on top of the clip stack when it was appended. The list also carries the frame's pointer
// state, so widgets can hit-test while they draw, and the text measurer.
//
// The draw list does not draw, sort, cull or merge anything; it only records. Its owner keeps
// one list from frame to frame and empties it with `reset_draw_list`, so a frame's thousands of
// commands reuse the last frame's storage instead of allocating and faulting it in anew.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "vantleui-render/geometry.h"
#include "vantleui-render/text_measure.h"

namespace kavix {

enum class DrawKind : std::uint32_t { Rect = 0, Glyph = 1, Image = 2 };

struct ClipRect {
  Rect rect;
  float radius = 0;  // corner radius of a rounded clip, never negative
};

// One picture from the image atlas.
struct ImageQuad {
  Rect rect;
  Color tint;
  float uv[4] = {0, 0, 0, 0};  // left, top, right, bottom in image-atlas units
  float radius = 0;            // one corner radius for all four corners
};

// One command; 21 numbers of 32 bits. The payload's meaning depends on kind:
//   Rect:  rect x y w h | radii tl tr br bl | color r g b a | blur | rotation
//   Glyph: rect x y w h | color r g b a | uv l t r b
//   Image: rect x y w h | tint r g b a | uv l t r b | radius
struct DrawCmd {
  std::uint32_t has_clip = 0;  // 1 when a clip was on the stack at append time
  float clip[4] = {0, 0, 0, 0};
  DrawKind kind = DrawKind::Rect;
  float payload[14] = {};
  float clip_radius = 0;
};
static_assert(sizeof(DrawCmd) == 21 * 4, "a draw command is 21 numbers of 32 bits");

struct DrawList {
  std::vector<DrawCmd> cmds;
  std::vector<ClipRect> clips;     // the clip stack; back() is the current clip
  std::vector<GlyphQuad> glyphs;   // scratch: the quads of the text being drawn
  std::size_t cmds_touched = 0;    // commands whose storage has been written at least once
  float mouse[2] = {0, 0};         // cursor, logical pixels
  float wheel = 0;                 // wheel lines this frame
  bool clicked = false;            // left button went down this frame (after the intro)
  bool held = false;               // left button is down
  TextMeasure* measurer = nullptr; // borrowed; null: text measures as width 0
};

// Appends a rounded rectangle. radii: top-left, top-right, bottom-right, bottom-left; a negative
// radius asks for a continuous corner of that size. blur > 0 softens the edge over that many
// pixels, blur < 0 draws only an outline |blur| wide. rotation in radians about the centre.
void push_rect(DrawList& dl, const Rect& rect, const float radii[4], const Color& color, float blur,
               float rotation);
void push_glyphs(DrawList& dl, const std::vector<GlyphQuad>& quads);
void push_image(DrawList& dl, const ImageQuad& quad);
void push_clip(DrawList& dl, const Rect& rect, float radius);
void pop_clip(DrawList& dl);
const ClipRect* current_clip(const DrawList& dl);
// Empties the commands and the clip stack for the next frame, keeping their storage; the pointer
// state and the measurer are left for the caller to set. Storage the list grew into is written
// through once here, so a later frame that draws a few more commands than any before finds its
// pages already in memory.
void reset_draw_list(DrawList& dl);

// Reads a command's payload back as the record of its kind (tests and the renderer).
Rect cmd_rect(const DrawCmd& c);
Color cmd_color(const DrawCmd& c);

}  // namespace kavix
