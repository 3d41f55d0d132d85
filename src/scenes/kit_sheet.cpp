/*
 * Draws the kit sheet in three columns: widgets on the left; icons, crosshairs, lit balls, shapes
 * and a chart in the middle; the hero backdrop and card previews on the right. Each column is one
 * helper that takes its top-left corner and moves y down in fixed steps. The live widgets write
 * into the file-scope g_values, so clicks, the toggle, the segment, the slider and the smoothed
 * parallax carry over from frame to frame. Springs live in the AnimStore under "ks#" keys, one key
 * per widget. with_pointer_at fakes the pointer for a single draw to show hovered looks.
 */
#include "scenes/kit_sheet.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "base/grouped_numbers.h"
#include "kit/card_preview.h"
#include "kit/colors.h"
#include "kit/crosshair.h"
#include "kit/hero_backdrop.h"
#include "kit/icons.h"
#include "kit/labels.h"
#include "kit/line.h"
#include "kit/lit_ball.h"
#include "kit/shapes.h"
#include "kit/skill_style.h"
#include "kit/text.h"
#include "kit/widgets.h"

namespace kavix {
namespace {

// What the live widgets change, kept for the life of the process.
struct SheetValues {
  int clicks = 0;             // presses of the two live buttons
  bool toggle = false;        // the live toggle
  std::size_t segment = 1;    // the live segmented control
  float slider = 0.45f;       // the live slider, 0..1 in steps of 0.05
  float parallax[2] = {0, 0}; // smoothed pointer for the hero, −1..1
};
// One instance for the whole process, not one per App, so the values survive leaving and
// re-entering the scene.
SheetValues g_values;

// The index into this array is what g_values.segment holds, so its starting value of 1 selects
// "Normal".
constexpr std::string_view kSegments[] = {"Easy", "Normal", "Hard", "Insane"};
// Index i is passed to draw_card_preview as the preview kind and also picks kSkills[i] for its
// colour, so the two arrays must stay in the same order.
constexpr std::array<std::string_view, 6> kPreviewNames = {"grid", "track", "flick", "precision", "reaction", "strafe"};
constexpr std::array<std::string_view, 6> kSkills = {"Clicking", "Tracking", "Switching", "Reaction", "Precision", "Movement"};
// Index i is cast to CrosshairShape in draw_shapes, so these captions must follow that enum's
// order.
constexpr std::array<std::string_view, 5> kShapeNames = {"Cross", "Dot", "Cross + dot", "Circle", "T"};

// Formats with two decimals without using the locale, e.g. 0.45f gives "0.45"; the result ends
// where to_chars stopped writing.
std::string fixed2(float v) {
  char buf[32];
  const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2).ptr;
  return std::string(buf, end);
}

void heading(DrawList& dl, float x, float y, std::string_view text) { draw_text(dl, 1, 20, -0.015f, x, y, text, kTextPrimary); }
void caption(DrawList& dl, float x, float y, std::string_view text) { draw_text(dl, 0, 13.5f, 0, x, y, text, kTextMuted); }

// Runs draw with the pointer at (x, y) and no click, then puts the frame's pointer back, so a
// copy of a widget shows its hovered look.
template <class Draw>
void with_pointer_at(DrawList& dl, float x, float y, Draw&& draw) {
  // Saves the real pointer and click so that widgets drawn after this call still see the frame's
  // true input.
  const float mouse[2] = {dl.mouse[0], dl.mouse[1]};
  const bool clicked = dl.clicked;
  dl.mouse[0] = x;
  dl.mouse[1] = y;
  // Clearing the click stops the fake pointer from pressing the copy when the user clicked this
  // frame.
  dl.clicked = false;
  draw();
  dl.mouse[0] = mouse[0];
  dl.mouse[1] = mouse[1];
  dl.clicked = clicked;
}

void draw_widgets(DrawList& dl, AnimStore& anims, const FrameInput& in, float x, float y) {
  const float dt = in.dt;
  heading(dl, x, y, "Widgets");

  // Live buttons, then copies held hovered and faded.
  y += 24;
  // Both live buttons add to the same counter, so the caption counts presses of either one.
  if (button(dl, anims, "ks#play", {x, y, 150, 44}, "Play", false, 1, dt).clicked) ++g_values.clicks;
  if (button(dl, anims, "ks#ghost", {x + 166, y, 150, 44}, "Cancel", true, 1, dt).clicked) ++g_values.clicks;
  caption(dl, x + 336, y + 27, "clicks " + format_int_grouped(g_values.clicks));
  y += 60;
  // The pointer goes to the button's centre: x + 150/2 and y + 44/2.
  with_pointer_at(dl, x + 75, y + 22, [&] { button(dl, anims, "ks#playh", {x, y, 150, 44}, "Hovered", false, 1, dt); });
  // 241 = 166 + 75, the centre of the second button.
  with_pointer_at(dl, x + 241, y + 22, [&] { button(dl, anims, "ks#ghosth", {x + 166, y, 150, 44}, "Hovered", true, 1, dt); });
  button(dl, anims, "ks#fade", {x + 332, y, 150, 44}, "Faded", false, 0.4f, dt);

  // Toggles: the live one, then fixed off and on.
  y += 76;
  toggle(dl, anims, "ks#toggle", x, y, g_values.toggle, 1, dt);
  caption(dl, x + 58, y + 5, g_values.toggle ? "on" : "off");
  // These locals are reset every frame, so any change the toggles make to them does not last.
  bool off = false, on = true;
  toggle(dl, anims, "ks#toff", x + 166, y, off, 1, dt);
  toggle(dl, anims, "ks#ton", x + 232, y, on, 1, dt);
  toggle(dl, anims, "ks#tfade", x + 298, y, on, 0.4f, dt);

  // Segmented control.
  y += 36;
  // The control's own width places the caption 14 px to its right.
  const float seg_w = segmented_control(dl, anims, "ks#seg", x, y, kSegments, g_values.segment, 1, dt).rect.w;
  caption(dl, x + seg_w + 14, y + 23, "selected " + format_int_grouped(static_cast<std::int64_t>(g_values.segment)));

  // The live slider, and a copy held engaged.
  y += 66;
  // Track from x to x + 300, values 0 to 1, snapping in steps of 0.05.
  slider(dl, anims, "ks#slider", x, x + 300, y, g_values.slider, 0, 1, 0.05f, 1, dt);
  caption(dl, x + 320, y + 5, "value " + fixed2(g_values.slider));
  y += 34;
  // The pointer sits at the middle of the 300 px track, at the track's height.
  with_pointer_at(dl, x + 150, y, [&] {
    // Reset to 0.7 every frame, so a drag on the copy never sticks.
    float held = 0.7f;
    slider(dl, anims, "ks#sliderh", x, x + 300, y, held, 0, 1, 0.05f, 1, dt);
  });
  caption(dl, x + 320, y + 5, "hovered");

  // Hover cards: live, held hovered, and still.
  y += 28;
  const Response live = hover_card(dl, anims, "ks#card", {x, y, 150, 96}, 1, dt, true);
  // Captions are placed from live.lifted rather than the resting rect, so the text rises with the
  // card.
  caption(dl, live.lifted.x + 16, live.lifted.y + 30, "Hover me");
  caption(dl, live.lifted.x + 16, live.lifted.y + 52, "lift " + fixed2(live.hover));
  // (x + 241, y + 48) is the centre of the 150×96 card at x + 166.
  with_pointer_at(dl, x + 241, y + 48, [&] {
    const Response h = hover_card(dl, anims, "ks#cardh", {x + 166, y, 150, 96}, 1, dt, true);
    caption(dl, h.lifted.x + 16, h.lifted.y + 30, "Hovered");
  });
  const Response still = hover_card(dl, anims, "ks#cards", {x + 332, y, 150, 96}, 1, dt, false);
  caption(dl, still.lifted.x + 16, still.lifted.y + 30, "Not animated");

  // Labels.
  y += 130;
  float px = x;
  // Each draw_* call returns the label's width; adding it and a gap puts the next label at px.
  px += draw_pill(dl, px, y, "Daily drill", kAccent, std::nullopt, 1) + 42;
  px += draw_pill(dl, px, y, "Tracking", skill_color("Tracking"), skill_color("Tracking"), 1) + 60;
  px += draw_chip(dl, px, y, "new best", skill_color("precision"), 1) + 10;
  draw_tag(dl, px, y, "60 S", kTextMuted);
  y += 40;
  // Four sets of bars for levels 0 to 3, 20 px apart.
  for (std::uint8_t level = 0; level <= 3; ++level)
    draw_level_bars(dl, x + 20.0f * level, y + 6, level, kAccent, 1);
  caption(dl, x + 86, y + 5, "level bars 0 to 3");

  // A glow card with a title.
  y += 24;
  const Rect glow{x, y, 482, 96};
  draw_glow_card(dl, glow, skill_color("Switching"), 1);
  draw_text(dl, 1, 20, -0.015f, glow.x + 34, glow.y + 48, "Glow card", kTextPrimary);
  draw_text(dl, 0, 15, -0.01f, glow.x + 34, glow.y + 74, "Accent hairline and a glow inside its top edge", kTextMuted);
}

// t is the clock in seconds; it turns the balls' light, the logo mark and the chart's sweep.
void draw_shapes(DrawList& dl, float x, float y, float t) {
  heading(dl, x, y, "Icons, crosshairs, balls, shapes");

  // The twelve icons in primary, then in the accent at half alpha.
  y += 34;
  // The loop casts every index below kIconCount to Icon, with columns 38 px apart starting 12 px
  // in.
  for (std::uint8_t i = 0; i < kIconCount; ++i) {
    const float cx = x + 12 + 38.0f * i;
    draw_icon(dl, static_cast<Icon>(i), cx, y, kTextPrimary);
    draw_icon(dl, static_cast<Icon>(i), cx, y + 30, with_alpha(kAccent, 0.5f));
  }

  // The five crosshair shapes with the default sizes, on inset boxes.
  y += 60;
  for (std::size_t i = 0; i < kShapeNames.size(); ++i) {
    // Boxes are 84 px wide on a 92 px pitch, leaving an 8 px gap.
    const Rect box{x + 92.0f * static_cast<float>(i), y, 84, 84};
    fill_bordered_rect(dl, box, 12, with_alpha(kWhite, 0.07f), Color{0.055f, 0.059f, 0.071f, 1});
    // A default style with only the shape changed, so each box shows the default sizes.
    CrosshairStyle style;
    style.shape = static_cast<CrosshairShape>(i);
    draw_crosshair(dl, box.x + 42, box.y + 38, style, Color{0.298f, 1.0f, 0.478f, 1}, 0, 1, 1);
    caption(dl, box.x + 8, box.y + 78, kShapeNames[i]);
  }

  // Lit balls in the six skill colours, under a light that circles slowly.
  y += 130;
  for (std::size_t i = 0; i < kSkills.size(); ++i) {
    // Each ball's light starts i radians further around and turns at 0.6 rad/s.
    const float a = 0.6f * t + static_cast<float>(i);
    // The light has a horizontal radius of 0.55 and z = −0.63; its length is √(0.3025 + 0.3969) ≈
    // 0.836, and the next lines divide by that to make it unit length.
    const Direction light{0.55f * std::cos(a), 0.55f * std::sin(a), -0.63f};
    const float len = std::sqrt(light[0] * light[0] + light[1] * light[1] + light[2] * light[2]);
    draw_lit_ball(dl, x + 28 + 62.0f * static_cast<float>(i), y, 24, skill_color(kSkills[i]), 1, i == 5 ? 1.0f : 0.0f,
                  {light[0] / len, light[1] / len, light[2] / len}, kPreviewView);
  }
  // The fixed-light balls: shadowed, lit target, and the small flat one.
  y += 64;
  draw_shadowed_ball(dl, x + 28, y, 24, kAccent, 1);
  draw_lit_target(dl, x + 90, y, 24, kAccent, 1, kPreviewLight);
  draw_lit_ball(dl, x + 140, y, 2.9f, kAccent, 1, 0, kPreviewLight, kPreviewView);
  draw_ball_shadow(dl, x + 180, y + 10, 20, 1);
  fill_circle(dl, x + 180, y - 6, 12, kTextPrimary);

  // Arcs, diamonds, the product mark, corners.
  draw_arc(dl, x + 232, y, 20, 3, -1.5707964f, 4.0f, kAccent);
  // 0 to 6.2831855 (2π) is a full circle; the arc above starts at −π/2 and spans 4 radians.
  draw_arc(dl, x + 286, y, 20, 2, 0, 6.2831855f, kTextMuted);
  fill_diamond(dl, x + 330, y, 10, kAccent);
  draw_logo_mark(dl, x + 380, y, 22, 1, 0.3f * t);

  y += 46;
  fill_rounded_rect(dl, {x, y, 100, 40}, 5, with_alpha(kWhite, 0.18f));
  fill_rounded_rect(dl, {x + 110, y, 100, 40}, 14, with_alpha(kWhite, 0.18f));
  // A 30 px radius is more than half of the 40 px height, so the ends are fully round and read as
  // a pill.
  fill_rounded_rect(dl, {x + 220, y, 100, 40}, 30, with_alpha(kWhite, 0.18f));
  fill_bordered_rect(dl, {x + 330, y, 100, 40}, 10, with_alpha(kAccent, 0.8f), kCardFill);
  caption(dl, x + 8, y + 25, "r 5");
  caption(dl, x + 118, y + 25, "r 14");
  caption(dl, x + 228, y + 25, "pill");
  caption(dl, x + 338, y + 25, "bordered");

  // A chart: the area under the line, then the line.
  y += 60;
  const Rect chart{x, y, 430, 120};
  fill_bordered_rect(dl, chart, 16, with_alpha(kWhite, 0.07f), kCardFill);
  std::array<std::array<float, 2>, 9> pts{};
  for (std::size_t i = 0; i < pts.size(); ++i) {
    // u runs from 0 to 1 in eighths. For example, u = 0 puts the point at chart.y + 90, and u = 1
    // puts it near chart.y + 20.8, since 14·sin 7 ≈ 9.2.
    const float u = static_cast<float>(i) / static_cast<float>(pts.size() - 1);
    pts[i] = {chart.x + 20 + u * 390, chart.y + 90 - 60 * u - 14 * std::sin(7 * u)};
  }
  // The fill's base is chart.y + 110. The fourth argument swings between chart.x + 20 and chart.x
  // + 410 as sin(0.7t) goes from −1 to 1.
  area_fill(dl, pts, chart.y + 110, chart.x + 20 + 390 * 0.5f * (1 + std::sin(0.7f * t)), 1);
  // i + 1 < size gives the eight segments between the nine points without reading past the end.
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) draw_line(dl, pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], 2, kAccent);
}

void draw_pictures(DrawList& dl, AnimStore& anims, const FrameInput& in, float x, float y) {
  heading(dl, x, y, "Hero backdrop and card previews");

  // The hero: spheres arrive one after another, lean toward the pointer; the scrim behind its text.
  y += 24;
  const Rect hero{x, y, 520, 230};
  std::array<float, kHeroSphereCount> reveal{};
  for (std::size_t i = 0; i < reveal.size(); ++i) {
    // Sphere i is due once the clock passes 0.05 + 0.14·i s, e.g. sphere 3 at 0.47 s; its own
    // spring then moves from 0 toward 1.
    const bool due = in.time > 0.05f + 0.14f * static_cast<float>(i);
    reveal[i] = animate_from(anims, "ks#leaf" + std::to_string(i), 0, due ? 1.0f : 0.0f, in.dt, 48, 8.2f);
  }
  // Capped at 1, so a frame with dt of 1/3 s or more jumps straight to the target instead of
  // overshooting it.
  const float k = std::fmin(3 * in.dt, 1.0f);
  // Maps the pointer to −1..1 around the view's centre. For example, in a view 1600 wide, a
  // pointer at 1200 gives (1200 − 800)/800 = 0.5; the clamp holds pointers outside the view at the
  // edges.
  const float tx = std::fmax(-1.0f, std::fmin((in.mouse[0] - in.view_size[0] / 2) / (in.view_size[0] / 2), 1.0f));
  // The operands are swapped so that a pointer above the centre gives a positive value.
  const float ty = std::fmax(-1.0f, std::fmin((in.view_size[1] / 2 - in.mouse[1]) / (in.view_size[1] / 2), 1.0f));
  // Each frame moves the stored value the fraction k of the way to the target, which smooths it
  // over frames.
  g_values.parallax[0] += (tx - g_values.parallax[0]) * k;
  g_values.parallax[1] += (ty - g_values.parallax[1]) * k;
  draw_hero_backdrop(dl, hero, 24, reveal, in.time, g_values.parallax[0], g_values.parallax[1]);
  // Drawn after the backdrop and before the chip and text, so it sits between them.
  draw_card_scrim(dl, hero, 24);
  draw_chip(dl, hero.x + 32, hero.y + 44, "Today's drill", kAccent, 1);
  draw_text(dl, 1, 32, -0.03f, hero.x + 32, hero.y + 104, "Sphere Twitch", kTextPrimary);
  draw_text(dl, 0, 15, -0.01f, hero.x + 32, hero.y + 132, "Seven spheres sweep in and lean", kTextMuted);
  draw_text(dl, 0, 15, -0.01f, hero.x + 32, hero.y + 152, "toward the pointer.", kTextMuted);

  // The six previews at the pages' clock, then the same six 0.6 s later.
  y += 246;
  const float w = 168, h = 100;
  // Pass 0 fills rows 0–1 and pass 1 fills rows 2–3 (row = i/3 + 2·instant), three columns of
  // 168×100 cards with 26 px of row spacing for the caption.
  for (int instant = 0; instant < 2; ++instant) {
    for (std::size_t i = 0; i < kPreviewNames.size(); ++i) {
      const float col = static_cast<float>(i % 3), row = static_cast<float>(i / 3 + 2 * instant);
      const Rect r{x + col * (w + 8), y + row * (h + 26), w, h};
      // Offsetting each preview by 0.37 s per index keeps the six out of step; the second pass
      // adds 0.6 s.
      const float t = in.time + 0.37f * static_cast<float>(i) + 0.6f * static_cast<float>(instant);
      draw_card_preview(dl, r, i, t, skill_color(kSkills[i]), 1);
      caption(dl, r.x + 4, r.y + h + 17, std::string(kPreviewNames[i]) + (instant ? " +0.6 s" : ""));
    }
  }
}

}  // namespace

// Fills the whole view with the background first, then draws the three columns at fixed x offsets
// (+20, +540, +1020).
void draw_kit_sheet(DrawList& dl, AnimStore& anims, const FrameInput& in) {
  // The offset is clamped at 0, so in a view smaller than the sheet it sits at the top-left and
  // spills past the right and bottom edges.
  const float ox = std::fmax((in.view_size[0] - kKitSheetWidth) / 2, 0.0f);
  const float oy = std::fmax((in.view_size[1] - kKitSheetHeight) / 2, 0.0f);
  const float square[4] = {0, 0, 0, 0};
  push_rect(dl, {0, 0, in.view_size[0], in.view_size[1]}, square, kBackground, 0, 0);
  draw_widgets(dl, anims, in, ox + 20, oy + 30);
  draw_shapes(dl, ox + 540, oy + 30, in.time);
  draw_pictures(dl, anims, in, ox + 1020, oy + 30);
}

}  // namespace kavix
