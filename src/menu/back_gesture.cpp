/*
 * Tracks the back mouse button across frames and draws the hint that names where a release will
 * go. The hold time, the Escape cancel and last frame's held state live in App::back, so each call
 * to track_back_gesture picks up where the previous frame left off. A release after a hold goes
 * back unless Escape came during it. back_target is read both when choosing whether to show the
 * hint and when drawing it, so the pill never appears without a page to name. page_name turns a
 * Page into its label by enum order.
 */
#include "menu/back_gesture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "kit/anim_store.h"
#include "kit/font_metrics.h"
#include "kit/line.h"
#include "kit/shapes.h"
#include "kit/text.h"
#include "menu/global_shortcuts.h"

namespace kavix {
namespace {

constexpr Color kPanelFill{0.098f, 0.102f, 0.118f, 1.0f};
// A hold must pass this before the hint is asked for, so a quick click goes back without the pill
// appearing.
constexpr float kHintAfter = 0.12f;  // s the button is held before the hint shows

}  // namespace

const char* page_name(Page page) {
  // Indexed by the Page value, so this order must stay the same as the enum's order.
  constexpr const char* kNames[kPageCount] = {"Play", "Drills", "Progress", "Leaderboard", "Signature", "Settings"};
  return kNames[static_cast<std::size_t>(page)];
}

std::optional<Page> back_target(const App& app) {
  // Newest entries come first, and copies of the current page are skipped: with history Drills,
  // Settings, Drills while on Drills, the target is Settings.
  for (auto it = app.back_history.rbegin(); it != app.back_history.rend(); ++it)
    if (*it != app.page) return *it;
  return std::nullopt;
}

float track_back_gesture(App& app, const FrameInput& in) {
  BackGesture& b = app.back;
  const bool held = in.back_held;
  // Escape only counts while the button is down, and once set the cancel lasts until release.
  if (held) {
    b.hold += in.dt;
    for (const MenuKey& k : in.menu_keys)
      if (k.code == MenuKeyCode::Escape) b.cancelled = true;
  } else if (b.was_held) {
    // A release is the first frame with the button up after a held frame; hold and cancel are then
    // cleared so the next press starts fresh.
    if (!b.cancelled) go_back(app);
    b.hold = 0.0f;
    b.cancelled = false;
  }
  b.was_held = held;
  const bool show = held && !b.cancelled && b.hold > kHintAfter && back_target(app).has_value();
  // The spring eases toward 1 while the hint should show and toward 0 otherwise, so it fades out
  // after a release or a cancel.
  return animate(app.anims, "back#p", show ? 1.0f : 0.0f, in.dt, 240.0f, 24.0f);
}

void draw_back_hint(App& app, DrawList& dl, const FrameInput& in, float value) {
  const float c = clamp01(value);
  // Almost invisible, so nothing is measured or drawn.
  if (c < 0.01f) return;
  const std::optional<Page> target = back_target(app);
  if (!target) return;
  const std::string text = std::string("Let go to go back to ") + page_name(*target);
  // The extra width leaves room for the chevron, which is drawn at x+22.5..28, and for the text,
  // which starts at x+40.
  const float w = measure_text(dl, 0, 14.5f, -0.01f, text) + 58.0f;
  const float my = std::round(in.view_size[1] / 2.0f);
  // Slides in with the spring value: at 0 the pill starts at x = 242, at 1 it sits at 266, while
  // alpha uses the clamped c.
  const float x = 266.0f - 24.0f * (1.0f - value);
  // The shadow sits inside the pill by 10 on each side and 14 lower, with its radius capped at
  // half the 44 px height.
  push_rounded_rect(dl, Rect{x + 10.0f, my - 22.0f + 14.0f, w - 20.0f, 44.0f}, std::fmin((w - 20.0f) / 2.0f, 22.0f),
                    with_alpha(kBlack, 0.5f * c), 26.0f);
  fill_pill(dl, Rect{x, my - 22.0f, w, 44.0f}, with_alpha(kPanelFill, c));
  stroke_pill(dl, Rect{x, my - 22.0f, w, 44.0f}, with_alpha(kWhite, 0.12f * c));
  const Color orange = with_alpha(kAccent, c);
  // Together with the next line, this draws two strokes that meet at (x+22.5, my) to form a
  // left-pointing chevron.
  draw_line(dl, x + 28.0f, my - 5.5f, x + 22.5f, my, 1.7f, orange);
  draw_line(dl, x + 28.0f, my + 5.5f, x + 22.5f, my, 1.7f, orange);
  // The baseline is set half a cap height below my, so the capitals sit centred on the pill's
  // middle.
  draw_text(dl, 0, 14.5f, -0.01f, x + 40.0f, my + kit_font_metric(dl, 0).cap * 14.5f / 2.0f, text,
            with_alpha(kTextPrimary, c));
}

}  // namespace kavix
