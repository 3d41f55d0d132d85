/*
 * Implements the kit's five controls, each in the same order. The control's hit rectangle goes
 * through interact. respond turns the Interaction into a Response. spring_to advances the
 * control's springs in the AnimStore, keyed by the id or by spring_id's suffixed ids. Then the
 * shapes and labels are appended with kWidgetStyle's numbers. interact runs before any spring, so
 * a spring's target follows this frame's hover. The values a caller passes by reference (selected,
 * value) are written only on a press or while a drag holds the mouse.
 */
#include "kit/widgets.h"

#include <cmath>
#include <string>

#include "kit/colors.h"
#include "kit/font_metrics.h"
#include "kit/shapes.h"
#include "kit/text.h"
#include "kit/ui_sound.h"
#include "kit/widget_behaviour.h"
#include "kit/widget_style.h"

namespace kavix {
namespace {

// Is the pointer within x0..x1 and y0..y1, edges included?
bool pointer_within(const DrawList& dl, float x0, float x1, float y0, float y1) {
  return x0 <= dl.mouse[0] && dl.mouse[0] <= x1 && y0 <= dl.mouse[1] && dl.mouse[1] <= y1;
}

// Builds the store key for a control's extra spring: id "vol" and suffix "#h" give "vol#h". This
// keeps it apart from the first spring, which is keyed by the plain id.
std::string spring_id(std::string_view id, std::string_view suffix) {
  std::string s;
  s.reserve(id.size() + suffix.size());
  s.append(id).append(suffix);
  return s;
}

// Passes the style's stiffness and damping to animate. The caller uses what animate returns for
// this frame, not the target.
float spring_to(AnimStore& store, std::string_view id, float target, float dt, const SpringStyle& s) {
  return animate(store, id, target, dt, s.stiffness, s.damping);
}

// A label centred horizontally on cx with its baseline at y.
void draw_centred(DrawList& dl, const LabelFont& f, float cx, float y, std::string_view text, const Color& color) {
  // The text starts half its measured width left of cx: a 60 px label on cx 100 starts at x 70.
  const float w = measure_text(dl, f.font, f.size, f.tracking, text);
  draw_text(dl, f.font, f.size, f.tracking, cx - w / 2, y, text, color);
}

// The baseline that centres a label of font f on the line y.
float centred_baseline(const DrawList& dl, const LabelFont& f, float y) { return y + kit_font_metric(dl, f.font).cap * (f.size * 0.5f); }

// The Response fields every control fills from the behaviour step.
Response respond(const Rect& rect, const Interaction& it) {
  // lifted starts equal to rect and hover at 0; button and card overwrite both, and the other
  // controls keep them. changed and edit_finished stay false here; only a control that edits a
  // value sets them.
  Response r;
  r.rect = rect;
  r.lifted = rect;
  r.hovered = it.hovered;
  r.held = it.held;
  r.clicked = it.pressed;
  return r;
}

}  // namespace

Response button(DrawList& dl, AnimStore& store, std::string_view id, const Rect& rect, std::string_view label,
                bool ghost, float alpha, float dt) {
  const ButtonStyle& s = kWidgetStyle.button;
  Response r = respond(rect, interact(dl, store, id, rect));
  // A is the clamped alpha used for the body and label colours.
  const float A = clamp01(alpha);
  const float v = spring_to(store, id, r.hovered ? 1.0f : 0.0f, dt, s.hover);

  // At full hover on a 100 × 40 button: g is 1.03, so the body is 103 × 41.2. It shifts 1.5 px
  // left and 0.6 px up to stay centred, then rises another 2 px of lift.
  const float g = 1 + s.grow * v;
  const float w = rect.w * g, h = rect.h * g;
  const float x = rect.x + (rect.w - w) / 2, y = rect.y + (rect.h - h) / 2 - s.lift * v;
  r.lifted = Rect{x, y, w, h};
  r.hover = v;
  Color label_color;
  if (!ghost) {
    // The glow's corner radius is the smallest of half the body's height and half the glow
    // rectangle's width and height, floored at 0. For 103 × 41.2 that is min(20.6, 35.5, 16.6) =
    // 16.6.
    const float lr =
        std::fmax(0.0f, std::fmin(std::fmin(h / 2, (w - s.glow_narrow) / 2), (h - s.glow_short) / 2));
    const float radii[4] = {lr, lr, lr, lr};
    // The glow's alpha is scaled by v, so a button at rest draws the glow with alpha 0.
    push_rect(dl, Rect{x + s.glow_inset, y + s.glow_inset, w - s.glow_narrow, h - s.glow_short}, radii,
              with_alpha(s.solid_fill, clamp01(s.glow_alpha * v * alpha)), s.glow_blur, 0);
    fill_pill(dl, Rect{x, y, w, h}, with_alpha(s.solid_fill, A));
    label_color = with_alpha(s.solid_label, A);
  } else {
    // The ghost fill runs from 0.06 at rest to 0.10 at full hover, times A.
    fill_pill(dl, Rect{x, y, w, h}, with_alpha(s.ghost_fill, (s.ghost_fill_alpha + s.ghost_fill_hover_alpha * v) * A));
    stroke_pill(dl, Rect{x, y, w, h}, with_alpha(s.ghost_fill, s.ghost_hairline_alpha * A));
    label_color = with_alpha(s.ghost_label, A);
  }
  draw_centred(dl, s.label, x + w / 2, centred_baseline(dl, s.label, y + h / 2), label, label_color);

  // The sound test uses the caller's alpha unclamped; clicked is reported whatever the alpha.
  if (r.clicked && alpha > s.sound_min_alpha) play_ui_tick();
  return r;
}

Response hover_card(DrawList& dl, AnimStore& store, std::string_view id, const Rect& rect, float alpha, float dt,
                    bool animated) {
  const CardStyle& s = kWidgetStyle.card;
  Response r = respond(rect, interact(dl, store, id, rect, ControlKind::Card));
  const float A = clamp01(alpha);
  // A card that is not animated never calls spring_to, so it keeps no spring in the store and
  // never lifts.
  const float m = animated ? spring_to(store, id, r.hovered ? 1.0f : 0.0f, dt, s.hover) : 0.0f;
  r.lifted = Rect{rect.x, rect.y - s.lift * m, rect.w, rect.h};
  r.hover = m;

  const Rect& l = r.lifted;
  // The border is the outer shape filled with the border colour; the inner shape, 1 px smaller on
  // each side, covers it with the card fill and leaves a 1 px ring. On a 30 × 20 card the radii
  // are min(15, 18, 10) = 10 outside and 9 inside.
  fill_rounded_rect(dl, l, std::fmax(0.0f, std::fmin(std::fmin(l.w / 2, s.radius), l.h / 2)),
                    with_alpha(s.border, (s.border_alpha + s.border_hover_alpha * m) * A));
  const Rect in{l.x + 1, l.y + 1, l.w - 2, l.h - 2};
  fill_rounded_rect(dl, in, std::fmax(0.0f, std::fmin(std::fmin(in.w / 2, s.radius - 1), in.h / 2)),
                    with_alpha(s.fill, A));
  return r;
}

std::vector<float> segment_widths(const DrawList& dl, std::span<const std::string_view> items) {
  const SegmentedStyle& s = kWidgetStyle.segmented;
  std::vector<float> widths;
  widths.reserve(items.size());
  for (std::string_view item : items)
    widths.push_back(measure_text(dl, s.label.font, s.label.size, s.label.tracking, item) + s.item_padding);
  return widths;
}

Response segmented_control(DrawList& dl, AnimStore& store, std::string_view id, float x, float y,
                           std::span<const std::string_view> items, std::size_t& selected, float alpha, float dt) {
  const SegmentedStyle& s = kWidgetStyle.segmented;
  const std::size_t n = items.size();
  // interact is not called here, so an empty control records nothing for this frame.
  if (n == 0) return respond(Rect{x, y, 0, 0}, Interaction{});  // nothing to show or select
  const float A = clamp01(alpha);
  const std::vector<float> widths = segment_widths(dl, items);
  std::vector<float> lefts(n);
  // With widths 60 and 80, total is 6 + 2 + 140 = 148, and the items start at x + 3 and x + 65.
  float total = 2 * s.inset + s.gap * static_cast<float>(n - 1);
  float edge = x + s.inset;
  for (std::size_t i = 0; i < n; ++i) {
    total += widths[i];
    lefts[i] = edge;
    edge += widths[i] + s.gap;
  }
  const float band_top = y + s.inset, band_bottom = y + (s.height - s.inset);
  // The press is taken over the inner band (the outline less the inset); the Response carries the
  // whole outline.
  Response r = respond(Rect{x, y, total, s.height},
                       interact(dl, store, id, Rect{x + s.inset, band_top, total - 2 * s.inset, s.height - 2 * s.inset}));

  fill_pill(dl, Rect{x, y, total, s.height}, with_alpha(s.outline, s.fill_alpha * A));
  stroke_pill(dl, Rect{x, y, total, s.height}, with_alpha(s.outline, s.hairline_alpha * A));

  // An index past the end (a caller's slip) rests the highlight on the last item; it is not
  // written back, so the caller's value changes only by a press.
  const std::size_t shown = selected < n ? selected : n - 1;
  // lefts[shown] and widths[shown] are read before the loop below can change selected, so a new
  // selection moves the highlight only from the next frame.
  const float hx = spring_to(store, spring_id(id, "#x"), lefts[shown], dt, s.highlight);
  const float hw = spring_to(store, spring_id(id, "#w"), widths[shown], dt, s.highlight);
  // The highlight is drawn before the labels so that they sit on top of it.
  fill_pill(dl, Rect{hx, band_top, hw, s.height - 2 * s.inset}, with_alpha(s.highlight_fill, A));

  const float baseline = centred_baseline(dl, s.label, y + s.height / 2);
  for (std::size_t j = 0; j < n; ++j) {
    // An item is hovered only while the pointer is within its own segment of the band; the gaps
    // between items belong to no item.
    const bool hovered = r.hovered && pointer_within(dl, lefts[j], lefts[j] + widths[j], band_top, band_bottom);
    // A press on the item already selected changes nothing and plays no sound.
    if (hovered && r.clicked && j != selected) {
      selected = j;
      r.changed = r.edit_finished = true;
      play_ui_click();
    }
    // t is how much of item j the sliding highlight covers. With hw 80, the highlight 40 px from
    // lefts[j] and widths[j] 80, t is 0.5 and the label colour sits halfway between base and the
    // covered colour.
    const float t = clamp01((hw - std::fabs(lefts[j] - hx)) / widths[j]);
    const Color& base = hovered ? s.label_hovered : s.label_rest;
    draw_centred(dl, s.label, lefts[j] + widths[j] / 2, baseline, items[j],
                 with_alpha(mix_rgb(base, s.label_covered, t), A));
  }
  return r;
}

Response slider(DrawList& dl, AnimStore& store, std::string_view id, float left_x, float right_x, float y,
                float& value, float min, float max, float step, float alpha, float dt) {
  const SliderStyle& s = kWidgetStyle.slider;
  const float W = right_x - left_x;
  const float R = max - min;
  const float A = clamp01(alpha);
  // The hit area runs 8 px past both ends and 14 px above and below the line: W + 16 wide and 28
  // high.
  const Rect hit{left_x - s.reach_x, y - s.reach_y, (right_x + s.reach_x) - (left_x - s.reach_x), 2 * s.reach_y};
  const Interaction it = interact(dl, store, id, hit);
  Response r = respond(hit, it);
  // Hovered, dragged, or let go this frame: the knob stays grown through the release frame.
  const bool engaged = it.hovered || it.held || it.released;

  // A slider without a track or with bounds that are not numbers cannot be dragged: the value
  // stays as it is rather than becoming NaN or infinite.
  if (it.held && W > 0 && std::isfinite(W) && std::isfinite(min) && std::isfinite(max)) {
    // With left_x 100, W 200 and the pointer at 150, f is 0.25. For min 0 and max 10 that gives v
    // 2.5, and step 1 rounds it half away from zero to 3.
    const float f = clamp01((dl.mouse[0] - left_x) / W);
    float v = R * f + min;
    if (step > 0) {
      const float snapped = std::round(v / step) * step;
      // An unsnapped value is kept when snapping gives a non-finite result.
      if (std::isfinite(snapped)) v = snapped;
    }
    // Snapping may step past an end that is not a multiple of the step.
    v = std::fmax(std::fmin(min, max), std::fmin(v, std::fmax(min, max)));
    // Only a real change reports changed and sets active_edited. The release frame reads that
    // flag, so a press released without moving the value reports no finished edit.
    if (v != value) {
      value = v;
      r.changed = true;
      store.active_edited = true;
    }
  }
  if (it.released) r.edit_finished = store.active_edited;

  // The knob is placed from the value after this frame's drag; an empty range puts it at left_x.
  const float p = R != 0 ? clamp01((value - min) / R) : 0.0f;
  const float kx = spring_to(store, id, left_x + p * W, dt, s.knob);
  const float half = s.track_thickness / 2;
  fill_pill(dl, Rect{left_x, y - half, W, s.track_thickness}, with_alpha(s.track, s.track_alpha * A));
  // The filled part runs from left_x to the knob's current x. Its radius is capped at half its
  // length and half the track thickness.
  fill_rounded_rect(dl, Rect{left_x, y - half, kx - left_x, s.track_thickness},
                    std::fmax(0.0f, std::fmin((kx - left_x) / 2, half)), with_alpha(s.filled, A));
  const float gk = spring_to(store, spring_id(id, "#h"), engaged ? 1.0f : 0.0f, dt, s.growth);
  const float rk = s.knob_growth * gk + s.knob_radius;
  // A radius that is not positive draws no knob.
  if (rk > 0) push_disc(dl, kx, y, rk, with_alpha(s.filled, A), 0);
  return r;
}

Response toggle(DrawList& dl, AnimStore& store, std::string_view id, float x, float y, bool& value, float alpha,
                float dt) {
  const ToggleStyle& s = kWidgetStyle.toggle;
  // The hit area covers x − 6 to x + 52 and y − 19 to y + 19.
  const Rect hit{x - s.reach_left, y - s.reach_y, s.reach_left + s.width + s.reach_right, 2 * s.reach_y};
  Response r = respond(hit, interact(dl, store, id, hit));
  // The switch flips on the press frame, not on release.
  if (r.clicked) {
    value = !value;
    r.changed = r.edit_finished = true;
    play_ui_click();
  }
  const float A = clamp01(alpha);
  // o is clamped to 0..1 for the colour and alpha, while the knob is placed with k as animate
  // returns it.
  const float k = spring_to(store, id, value ? 1.0f : 0.0f, dt, s.knob);
  const float o = clamp01(k);
  const float half = s.height / 2;
  const float radii[4] = {half, half, half, half};
  // The track's alpha runs from 0.1 off to 1 on; halfway (o 0.5) it is 0.55.
  const float track_alpha = s.track_alpha_off + (1 - s.track_alpha_off) * o;
  push_rect(dl, Rect{x, y - half, s.width, s.height}, radii,
            with_alpha(mix_rgb(s.track_off, s.track_on, o), track_alpha * A), 0, 0);
  // The knob's centre moves from x + 13 when off to x + 33 when on.
  push_disc(dl, x + s.knob_inset + s.knob_travel * k, y, s.knob_radius, with_alpha(s.knob_color, A), 0);
  return r;
}

}  // namespace kavix
