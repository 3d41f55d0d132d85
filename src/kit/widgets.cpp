#include "kit/widgets.h"

#include <cmath>
#include <string>

#include "kit/colors.h"
#include "kit/kit_state.h"
#include "kit/shapes.h"
#include "kit/text.h"
#include "kit/ui_sound.h"

namespace kavix {
namespace {

// Is the pointer within x0..x1 and y0..y1, edges included?
bool pointer_within(const DrawList& dl, float x0, float x1, float y0, float y1) {
  return x0 <= dl.mouse[0] && dl.mouse[0] <= x1 && y0 <= dl.mouse[1] && dl.mouse[1] <= y1;
}
bool pointer_inside(const DrawList& dl, const Rect& r) { return pointer_within(dl, r.x, r.x + r.w, r.y, r.y + r.h); }

std::string spring_id(std::string_view id, std::string_view suffix) {
  std::string s;
  s.reserve(id.size() + suffix.size());
  s.append(id).append(suffix);
  return s;
}

// A label centred horizontally on cx with its baseline at y.
void draw_centred(DrawList& dl, std::uint32_t font, float size, float tracking, float cx, float y,
                  std::string_view text, const Color& color) {
  const float w = measure_text(dl, font, size, tracking, text);
  draw_text(dl, font, size, tracking, cx - w / 2, y, text, color);
}

}  // namespace

Response button(DrawList& dl, AnimStore& store, std::string_view id, const Rect& rect, std::string_view label,
                bool ghost, float alpha, float dt) {
  Response r{rect, pointer_inside(dl, rect), false};
  r.clicked = r.hovered && dl.clicked;
  const float A = clamp01(alpha);
  const float v = animate(store, id, r.hovered ? 1.0f : 0.0f, dt, 260, 18);

  const float g = 1 + 0.03f * v;
  const float w = rect.w * g, h = rect.h * g;
  const float x = rect.x + (rect.w - w) / 2, y = rect.y + (rect.h - h) / 2 - 2 * v;
  Color label_color;
  if (!ghost) {
    const float lr = std::fmax(0.0f, std::fmin(std::fmin(h / 2, (w - 32) / 2), (h - 8) / 2));
    const float radii[4] = {lr, lr, lr, lr};
    push_rect(dl, Rect{x + 16, y + 16, w - 32, h - 8}, radii, with_alpha(kTextPrimary, clamp01(0.2f * v * alpha)), 18,
              0);
    fill_pill(dl, Rect{x, y, w, h}, with_alpha(kTextPrimary, A));
    label_color = with_alpha(kBackground, A);
  } else {
    fill_pill(dl, Rect{x, y, w, h}, with_alpha(kWhite, (0.06f + 0.04f * v) * A));
    stroke_pill(dl, Rect{x, y, w, h}, with_alpha(kWhite, 0.12f * A));
    label_color = with_alpha(kTextPrimary, A);
  }
  draw_centred(dl, 1, 16, -0.01f, x + w / 2, y + h / 2 + kit_font_metric(1).cap * 8, label, label_color);

  if (r.clicked && alpha > 0.5f) play_ui_tick();
  return r;
}

CardResponse hover_card(DrawList& dl, AnimStore& store, std::string_view id, const Rect& rect, float alpha, float dt,
                        bool animated) {
  CardResponse r;
  r.rect = rect;
  r.hovered = pointer_inside(dl, rect);
  r.clicked = r.hovered && dl.clicked;
  const float A = clamp01(alpha);
  const float m = animated ? animate(store, id, r.hovered ? 1.0f : 0.0f, dt, 260, 18) : 0.0f;
  r.lifted = Rect{rect.x, rect.y - 2 * m, rect.w, rect.h};
  r.hover = m;

  const Rect& l = r.lifted;
  fill_rounded_rect(dl, l, std::fmax(0.0f, std::fmin(std::fmin(l.w / 2, 18.0f), l.h / 2)),
                    with_alpha(kWhite, (0.07f + 0.05f * m) * A));
  const Rect in{l.x + 1, l.y + 1, l.w - 2, l.h - 2};
  fill_rounded_rect(dl, in, std::fmax(0.0f, std::fmin(std::fmin(in.w / 2, 17.0f), in.h / 2)), with_alpha(kCardFill, A));
  return r;
}

std::vector<float> segment_widths(const DrawList& dl, std::span<const std::string_view> items) {
  std::vector<float> widths;
  widths.reserve(items.size());
  for (std::string_view item : items) widths.push_back(measure_text(dl, 0, 13.5f, 0, item) + 28);
  return widths;
}

float segmented_control(DrawList& dl, AnimStore& store, std::string_view id, float x, float y,
                        std::span<const std::string_view> items, std::size_t& selected, float alpha, float dt) {
  const std::size_t n = items.size();
  if (n == 0) return 0;  // nothing to show or select
  const float A = clamp01(alpha);
  const std::vector<float> widths = segment_widths(dl, items);
  std::vector<float> lefts(n);
  float total = 6 + 2 * static_cast<float>(n - 1);
  float edge = x + 3;
  for (std::size_t i = 0; i < n; ++i) {
    total += widths[i];
    lefts[i] = edge;
    edge += widths[i] + 2;
  }

  fill_pill(dl, Rect{x, y, total, 36}, with_alpha(kWhite, 0.04f * A));
  stroke_pill(dl, Rect{x, y, total, 36}, with_alpha(kWhite, 0.12f * A));

  // An index past the end (a caller's slip) rests the highlight on the last item; it is not
  // written back, so the caller's value changes only by a click.
  const std::size_t shown = selected < n ? selected : n - 1;
  const float hx = animate(store, spring_id(id, "#x"), lefts[shown], dt, 170, 16);
  const float hw = animate(store, spring_id(id, "#w"), widths[shown], dt, 170, 16);
  fill_pill(dl, Rect{hx, y + 3, hw, 30}, with_alpha(kTextPrimary, A));

  const float baseline = y + 18 + kit_font_metric(0).cap * 6.75f;
  for (std::size_t j = 0; j < n; ++j) {
    const bool hovered = pointer_within(dl, lefts[j], lefts[j] + widths[j], y + 3, y + 33);
    if (hovered && dl.clicked && j != selected) {
      selected = j;
      play_ui_click();
    }
    const float t = clamp01((hw - std::fabs(lefts[j] - hx)) / widths[j]);
    const Color& base = hovered ? kTextPrimary : kTextMuted;
    draw_centred(dl, 0, 13.5f, 0, lefts[j] + widths[j] / 2, baseline, items[j],
                 with_alpha(mix_rgb(base, kBackground, t), A));
  }
  return total;
}

void slider(DrawList& dl, AnimStore& store, const FrameInput& in, std::string_view id, float left_x, float right_x,
            float y, float& value, float min, float max, float step, float alpha, float dt) {
  const float W = right_x - left_x;
  const float R = max - min;
  const float A = clamp01(alpha);
  const bool hovered = pointer_within(dl, left_x - 8, right_x + 8, y - 14, y + 14);
  bool engaged = hovered;
  if (hovered && dl.clicked) store.active = std::string(id);

  if (store.active && *store.active == id) {
    engaged = true;
    if (in.held) {
      // A slider without a track or with bounds that are not numbers cannot be dragged: the value
      // stays as it is rather than becoming NaN or infinite.
      if (W > 0 && std::isfinite(W) && std::isfinite(min) && std::isfinite(max)) {
        const float f = clamp01((in.mouse[0] - left_x) / W);
        float v = R * f + min;
        if (step > 0) {
          const float snapped = std::round(v / step) * step;
          if (std::isfinite(snapped)) v = snapped;
        }
        // Snapping may step past an end that is not a multiple of the step.
        value = std::fmax(std::fmin(min, max), std::fmin(v, std::fmax(min, max)));
      }
    } else {
      store.active.reset();
    }
  }

  const float p = R != 0 ? clamp01((value - min) / R) : 0.0f;
  const float kx = animate(store, id, left_x + p * W, dt, 400, 34);
  fill_pill(dl, Rect{left_x, y - 1, W, 2}, with_alpha(kWhite, 0.12f * A));
  fill_rounded_rect(dl, Rect{left_x, y - 1, kx - left_x, 2}, std::fmax(0.0f, std::fmin((kx - left_x) / 2, 1.0f)),
                    with_alpha(kTextPrimary, A));
  const float gk = animate(store, spring_id(id, "#h"), engaged ? 1.0f : 0.0f, dt, 260, 18);
  const float rk = 2 * gk + 6;
  if (rk > 0) push_disc(dl, kx, y, rk, with_alpha(kTextPrimary, A), 0);
}

bool toggle(DrawList& dl, AnimStore& store, std::string_view id, float x, float y, bool& value, float alpha,
            float dt) {
  bool flipped = false;
  if (pointer_within(dl, x - 6, x + 52, y - 19, y + 19) && dl.clicked) {
    value = !value;
    play_ui_click();
    flipped = true;
  }
  const float A = clamp01(alpha);
  const float k = animate(store, id, value ? 1.0f : 0.0f, dt, 260, 20);
  const float o = clamp01(k);
  const float radii[4] = {13, 13, 13, 13};
  push_rect(dl, Rect{x, y - 13, 46, 26}, radii, Color{1, 1 - 0.584f * o, 1 - 0.878f * o, (0.1f + 0.9f * o) * A}, 0, 0);
  push_disc(dl, x + 13 + 20 * k, y, 10, with_alpha(kTextPrimary, A), 0);
  return flipped;
}

}  // namespace kavix
