#include "menu/toasts.h"

#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "kit/anim_store.h"
#include "kit/font_metrics.h"
#include "kit/labels.h"
#include "kit/shapes.h"
#include "kit/text.h"
#include "kit/widget_behaviour.h"
#include "menu/menu_layout.h"
#include "menu/navigation.h"

namespace kavix {
namespace {

constexpr Color kToastFill{0.098f, 0.102f, 0.118f, 1.0f};
constexpr Color kWarnDot{1.0f, 79.0f / 255.0f, 90.0f / 255.0f, 1.0f};
constexpr float kToastH = 46.0f;

bool starts_with(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

float undo_part_width(const DrawList& dl) {
  return measure_text(dl, 1, 15.0f, -0.01f, "Undo") + 24.0f + measure_text(dl, 2, 10.5f, 0.1f, "CTRL Z") + 14.0f +
         10.0f;
}

float baseline_on(const DrawList& dl, std::uint32_t font, float size, float middle) {
  return middle + kit_font_metric(dl, font).cap * size / 2.0f;
}

// The part of a control a toast keeps clear of: none for a card or the toast's own box, else the
// control with its label (its extent) within its clip (none when the clip hides it all).
std::optional<Rect> kept_part(const RanControls& controls, const RanControl& c) {
  if (c.kind == ControlKind::Card) return std::nullopt;
  if (std::string_view(controls.ids).substr(c.id_at, c.id_len).starts_with("toast")) return std::nullopt;
  const Rect& r = c.extent;
  if (!c.has_clip) return r;
  const float x0 = std::fmax(r.x, c.clip.rect.x), y0 = std::fmax(r.y, c.clip.rect.y);
  const float x1 = std::fmin(r.x + r.w, c.clip.rect.x + c.clip.rect.w);
  const float y1 = std::fmin(r.y + r.h, c.clip.rect.y + c.clip.rect.h);
  if (!(x1 > x0 && y1 > y0)) return std::nullopt;
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

// What a toast resting at box and rising into it from `rise` px lower passes through, with the
// clearance it keeps on every side: kToastClearance beside it, above its highest point (the
// entrance spring's overshoot included) and below its lowest.
Rect swept_area(const Rect& box, float rise) {
  const float top = box.y - kToastClearance - kToastOvershoot * rise;
  return {box.x - kToastClearance, top, box.w + 2.0f * kToastClearance, box.y + box.h + rise + kToastClearance - top};
}

bool overlaps(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Whether a toast resting at box, and rising into it from `rise` px lower, stays kToastClearance
// clear of every kept part.
bool sweep_is_clear(const Rect& box, float rise, std::span<const Rect> kept) {
  const Rect area = swept_area(box, rise);
  for (const Rect& p : kept)
    if (overlaps(area, p)) return false;
  return true;
}

void remove_toast(App& app) {
  app.toast.text.reset();
  app.undo.reset();
  app.toast_display = ToastDisplay{};
  anim_forget_prefix(app.anims, "toast");
}

}  // namespace

float toast_duration(std::string_view text, bool offers_undo) {
  if (starts_with(text, "Your flicks")) return 8.0f;
  return offers_undo ? 6.0f : 4.5f;
}

Rect toast_rest_rect(const DrawList& dl, std::string_view text, bool offers_undo, float window_w, float window_h) {
  const float u = offers_undo ? undo_part_width(dl) : 0.0f;
  const float w = measure_text(dl, 0, 15.0f, -0.01f, text) + 64.0f + u;
  return {std::round((window_w - w) / 2.0f), window_h - 86.0f, w, kToastH};
}

ToastPlace toast_clear_place(const Rect& rest, const RanControls& controls, float window_w) {
  // The kept parts, found once: every candidate below sweeps them. Main thread; the list keeps its
  // memory from frame to frame.
  static std::vector<Rect> kept;
  kept.clear();
  for (const RanControl& c : controls.controls)
    if (const std::optional<Rect> p = kept_part(controls, c)) kept.push_back(*p);
  if (sweep_is_clear(rest, kToastRise, kept)) return {rest, kToastRise};
  // The candidates: the place's height or just above a control, and in that row centred or beside
  // a control in it (on whole pixels, as the centred place is). The nearest clear one wins, a move
  // up counting twice a move along the row: it keeps its height where it can, and does not swap
  // between the two while the controls beneath slide into place.
  std::optional<ToastPlace> best;
  float best_cost = std::numeric_limits<float>::infinity();
  const auto consider = [&](float x, float y, float rise) {
    const bool fits = rest.w <= window_w ? x >= 0.0f && x + rest.w <= window_w : x == rest.x;
    const float cost = std::fabs(x - rest.x) + 2.0f * std::fabs(y - rest.y);
    if (!fits || y < 0.0f || !(cost < best_cost)) return;
    const Rect box{x, y, rest.w, rest.h};
    if (!sweep_is_clear(box, rise, kept)) return;
    best = ToastPlace{box, rise};
    best_cost = cost;
  };
  const auto consider_row = [&](float y, float rise) {
    consider(rest.x, y, rise);
    const Rect row = swept_area(Rect{0.0f, y, 0.0f, rest.h}, rise);
    for (const Rect& p : kept) {
      if (!(p.y < row.y + row.h && row.y < p.y + p.h)) continue;  // not in this row
      consider(std::ceil(p.x + p.w + kToastClearance), y, rise);
      consider(std::floor(p.x - kToastClearance - rest.w), y, rise);
    }
  };
  consider_row(rest.y, kToastRise);
  for (const Rect& p : kept) consider_row(std::floor(p.y - kToastClearance - rest.h), 0.0f);
  return best ? *best : ToastPlace{rest, kToastRise};
}

void draw_toasts(App& app, DrawList& dl, const FrameInput& in) {
  if (!app.toast.text) return;
  const std::string& text = *app.toast.text;
  ToastDisplay& t = app.toast_display;
  if (text != t.seen_text) {
    t.seen_text = text;
    t.dragging = false;
    t.dismiss_direction = 0.0f;
    t.release_offset = 0.0f;
    anim_forget_prefix(app.anims, "toast#dx");
  }
  const bool offers_undo = app.undo && app.undo->text == text;
  const float d = toast_duration(text, offers_undo);
  const float tw0 = measure_text(dl, 0, 15.0f, -0.01f, text);
  const Rect place = toast_rest_rect(dl, text, offers_undo, in.view_size[0], in.view_size[1]);
  const ToastPlace clear = toast_clear_place(place, app.anims.ran_next, in.view_size[0]);
  const Rect& rest = clear.box;
  const float mx = dl.mouse[0], my = dl.mouse[1];
  const bool over = rect_contains(rest, mx, my);

  const bool holding = (over || t.dragging) && app.toast.age < d;
  if (!holding) app.toast.age += in.dt;
  if (app.toast.age > d + kToastFadeOut) {
    remove_toast(app);
    return;
  }

  // The Undo button's area, at rest (the press tests below use the resting box).
  const float u = offers_undo ? undo_part_width(dl) : 0.0f;
  const float rest_r = rest.x + tw0 + 60.0f;
  const Rect undo_area{rest_r - 6.0f, rest.y, u + 6.0f, kToastH};
  const bool over_undo = offers_undo && rect_contains(undo_area, mx, my);

  // The box takes the pointer, so a press on it never reaches the page beneath.
  const Interaction box = interact(dl, app.anims, "toast#box", rest);
  if (box.pressed && !over_undo && t.dismiss_direction == 0.0f && !t.dragging) {
    t.dragging = true;
    t.drag_start_x = mx;
  }
  float o = 0.0f;
  if (t.dragging) {
    o = mx - t.drag_start_x;
    if (!dl.held) {
      t.dragging = false;
      t.release_offset = o;
      anim_forget_prefix(app.anims, "toast#dx");
      if (std::fabs(o) > kToastSwipe) {
        t.dismiss_direction = o > 0.0f ? 1.0f : -1.0f;
        app.toast.age = std::fmax(app.toast.age, d);
      }
    }
  }
  if (!t.dragging) {
    o = animate_from(app.anims, "toast#dx", t.release_offset, (in.view_size[0] * 0.5f + rest.w) * t.dismiss_direction,
                     in.dt, 160.0f, 20.0f);
  }
  const float v = animate_from(app.anims, "toast", 0.0f, app.toast.age < d ? 1.0f : 0.0f, in.dt, 220.0f, 22.0f);
  const float a = clamp01(v) * clamp01(1.0f - std::fabs(o) / 420.0f);

  const float x = rest.x + o;
  const float y = rest.y + (1.0f - v) * clear.rise;
  const float mid = y + 23.0f;
  fill_pill(dl, Rect{x, y, rest.w, kToastH}, with_alpha(kToastFill, a));
  stroke_pill(dl, Rect{x, y, rest.w, kToastH}, with_alpha(kWhite, 0.12f * a));
  const Color dot = starts_with(text, "drills.cfg") ? kWarnDot : kAccent;
  fill_rounded_rect(dl, Rect{x + 24.0f - 3.5f, mid - 3.5f, 7.0f, 7.0f}, 3.5f, with_alpha(dot, a));
  draw_text(dl, 0, 15.0f, -0.01f, x + 38.0f, baseline_on(dl, 0, 15.0f, mid), text, with_alpha(kTextPrimary, a));
  if (!offers_undo) return;

  const float r = x + tw0 + 60.0f;
  fill_rounded_rect(dl, Rect{r, y + 12.0f, 1.0f, 22.0f}, 0.0f, with_alpha(kWhite, 0.12f * a));
  const float h = animate(app.anims, "toast#u", over_undo ? 1.0f : 0.0f, in.dt, 260.0f, 18.0f);
  const float undo_w = draw_text(dl, 1, 15.0f, -0.01f, r + 14.0f, baseline_on(dl, 1, 15.0f, mid), "Undo",
                                 with_alpha(mix_rgb(kAccent, kTextPrimary, 0.35f * h), a));
  draw_tag(dl, r + 14.0f + undo_w + 10.0f, mid, "CTRL Z", with_alpha(kTextSecondary, a));
  if (dl.clicked && over_undo && app.toast.age < d) undo_last_change(app);
}

}  // namespace kavix
