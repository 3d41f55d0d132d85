/*
 * Records draw commands into a DrawList. Each push builds its command through stamped, which
 * copies the clip on top of the stack, then fills the payload through put_rect_color at the offset
 * its kind uses. Clips nest by intersecting each new rect with the current top, so a command
 * carries the combined clip. reset_draw_list empties commands and clips while keeping their
 * capacity.
 */
#include "vantleui-render/draw_list.h"

#include <algorithm>
#include <cmath>

namespace kavix {
namespace {

// Commands appended with an empty clip stack keep has_clip 0 and an all-zero clip.
DrawCmd stamped(const DrawList& dl, DrawKind kind) {
  DrawCmd c;
  c.kind = kind;
  if (const ClipRect* clip = current_clip(dl)) {
    c.has_clip = 1;
    c.clip[0] = clip->rect.x;
    c.clip[1] = clip->rect.y;
    c.clip[2] = clip->rect.w;
    c.clip[3] = clip->rect.h;
    c.clip_radius = clip->radius;
  }
  return c;
}

// Rect commands pass 8 because their radii fill slots 4..7; glyphs and images pass 4.
void put_rect_color(DrawCmd& c, const Rect& r, const Color& col, int color_at) {
  c.payload[0] = r.x;
  c.payload[1] = r.y;
  c.payload[2] = r.w;
  c.payload[3] = r.h;
  c.payload[color_at + 0] = col.r;
  c.payload[color_at + 1] = col.g;
  c.payload[color_at + 2] = col.b;
  c.payload[color_at + 3] = col.a;
}

// max/min that keep the enclosing clip's value when the new one is NaN.
float keep_max(float enclosing, float v) { return v > enclosing ? v : enclosing; }
float keep_min(float enclosing, float v) { return v < enclosing ? v : enclosing; }

}  // namespace

void push_rect(DrawList& dl, const Rect& rect, const float radii[4], const Color& color, float blur,
               float rotation) {
  DrawCmd c = stamped(dl, DrawKind::Rect);
  put_rect_color(c, rect, color, 8);
  for (int i = 0; i < 4; ++i) c.payload[4 + i] = radii[i];
  c.payload[12] = blur;
  c.payload[13] = rotation;
  dl.cmds.push_back(c);
}

void push_glyphs(DrawList& dl, const std::vector<GlyphQuad>& quads) {
  if (quads.empty()) return;
  // Grow geometrically: reserving exactly what this line needs would copy the whole list again
  // for every line of text drawn.
  const std::size_t need = dl.cmds.size() + quads.size();
  // Example: capacity 100 and need 130 reserves 200, not 130.
  if (need > dl.cmds.capacity()) dl.cmds.reserve(std::max(need, 2 * dl.cmds.capacity()));
  // Stamped once because the clip cannot change during this call, so every glyph shares it.
  const DrawCmd base = stamped(dl, DrawKind::Glyph);
  for (const GlyphQuad& q : quads) {
    DrawCmd c = base;
    put_rect_color(c, q.rect, q.color, 4);
    for (int i = 0; i < 4; ++i) c.payload[8 + i] = q.uv[i];
    dl.cmds.push_back(c);
  }
}

void push_image(DrawList& dl, const ImageQuad& quad) {
  DrawCmd c = stamped(dl, DrawKind::Image);
  put_rect_color(c, quad.rect, quad.tint, 4);
  for (int i = 0; i < 4; ++i) c.payload[8 + i] = quad.uv[i];
  c.payload[12] = quad.radius;
  dl.cmds.push_back(c);
}

void push_clip(DrawList& dl, const Rect& rect, float radius) {
  // Negative and NaN radii both become 0, since NaN > 0 is false.
  ClipRect e{rect, radius > 0 ? radius : 0.0f};
  if (const ClipRect* top = current_clip(dl)) {
    const Rect& t = top->rect;
    const float left = keep_max(t.x, rect.x);
    const float top_y = keep_max(t.y, rect.y);
    const float right = keep_min(t.x + t.w, rect.x + rect.w);
    const float bottom = keep_min(t.y + t.h, rect.y + rect.h);
    // Example: top {0,0,100,100} and rect {50,50,100,100} give {50,50,50,50}; disjoint rects give
    // zero width or height, never negative.
    e.rect = Rect{left, top_y, std::fmax(right - left, 0.0f), std::fmax(bottom - top_y, 0.0f)};
  }
  dl.clips.push_back(e);
}

void pop_clip(DrawList& dl) {
  if (!dl.clips.empty()) dl.clips.pop_back();
}

const ClipRect* current_clip(const DrawList& dl) { return dl.clips.empty() ? nullptr : &dl.clips.back(); }

void reset_draw_list(DrawList& dl) {
  // Resizing to capacity value-initialises the new elements, writing their pages once;
  // cmds_touched keeps later frames from repeating this until capacity grows.
  if (dl.cmds.capacity() > dl.cmds_touched) {
    dl.cmds.resize(dl.cmds.capacity());
    dl.cmds_touched = dl.cmds.capacity();
  }
  dl.cmds.clear();
  dl.clips.clear();
}

Rect cmd_rect(const DrawCmd& c) { return Rect{c.payload[0], c.payload[1], c.payload[2], c.payload[3]}; }

Color cmd_color(const DrawCmd& c) {
  const int at = c.kind == DrawKind::Rect ? 8 : 4;
  return Color{c.payload[at], c.payload[at + 1], c.payload[at + 2], c.payload[at + 3]};
}

}  // namespace kavix
