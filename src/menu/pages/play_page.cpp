// The Play page: the daily-drill hero, the Up next header and the Up next cards; the two tiles
// and the now-playing card are play_tiles.cpp's and now_playing_card.cpp's.
//
// Sections:
//   [SECTION] layout and small rules
//   [SECTION] hero
//   [SECTION] Up next header
//   [SECTION] Up next cards
//   [SECTION] page
//
// Entrance, frame by frame (page_clock restarts at 0 on every visit; "tile" and "leaf" springs
// are forgotten then, so everything comes in again):
//   0.05 + 0.14 i s   hero backdrop sphere i slides in (leaf{i}, 48/8.2)
//   from 0 s          hero content fades in and drops 24 px into place (tilehero); the tagline's
//                     words rise one by one (tilewhero#w{k})
//   0.045 x index s   tiles and cards rise 28 px into place (menu_tile)
#include "menu/pages/play_page.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/count_text.h"
#include "base/grouped_numbers.h"
#include "base/numbers.h"
#include "drill/view/bot_preview.h"
#include "kit/card_preview.h"
#include "kit/colors.h"
#include "kit/hero_backdrop.h"
#include "kit/icons.h"
#include "kit/font_metrics.h"
#include "kit/labels.h"
#include "kit/line.h"
#include "kit/profiler.h"
#include "kit/shapes.h"
#include "kit/skill_style.h"
#include "kit/text.h"
#include "kit/text_reveal.h"
#include "kit/text_wrap.h"
#include "kit/widget_behaviour.h"
#include "kit/widgets.h"
#include "menu/drill_start.h"
#include "menu/navigation.h"
#include "menu/pages/drill_facts.h"
#include "menu/pages/play_parts.h"
#include "menu/pages/text_cache.h"
#include "signature/rank_tier.h"
#include "store/run_queries.h"

namespace kavix {
namespace {

// ---------------------------------------------------------------- [SECTION] layout and small rules

constexpr std::string_view kTaglines[10] = {
    "Hit more shots.",  "One more run.",      "Beat your PB.",     "Fix your flicks.", "Warm up first.",
    "Click more heads.", "Get your aim back.", "Stop overflicking.", "Lock in.",        "Track it down.",
};
// Goal steps in ascending order. next_daily_goal returns the first one strictly above the goal, so
// 12 goes to 15, 20 goes to 30, and 50 or more wraps to 5.
constexpr std::uint32_t kGoalSteps[] = {5, 10, 15, 20, 30, 50};

constexpr Color kGoalDone{0.45f, 0.85f, 0.5f, 1.0f};
constexpr Color kPreviewFrame{0.055f, 0.059f, 0.071f, 1.0f};
constexpr Color kChipFill{0.03f, 0.035f, 0.04f, 1.0f};

Color rgb_hex(std::uint32_t c) {
  return Color{static_cast<float>((c >> 16) & 0xff) / 255.0f, static_cast<float>((c >> 8) & 0xff) / 255.0f,
               static_cast<float>(c & 0xff) / 255.0f, 1.0f};
}
// Multiplies the colour's own alpha instead of replacing it, so a translucent colour keeps its
// relative strength while fading.
Color alpha_times(const Color& c, float a) { return with_alpha(c, c.a * a); }

// Rounds to nearest, then saturate_cast clamps to the int64 range; 59.6 gives "60".
std::string whole_number(float v) { return std::to_string(saturate_cast<std::int64_t>(std::round(v))); }
// A missing score reads "--"; present ones get digit grouping.
std::string score_text(const std::optional<std::int64_t>& s) { return s ? format_int_grouped(*s) : "--"; }

// Inclusive test of the mouse against a box given by its corners x0,y0 and x1,y1.
bool inside(const DrawList& dl, float x0, float y0, float x1, float y1) {
  return dl.mouse[0] >= x0 && dl.mouse[0] <= x1 && dl.mouse[1] >= y0 && dl.mouse[1] <= y1;
}

// ---------------------------------------------------------------- [SECTION] hero

// What the hero asks of the frame: whether it started the drill (the page then stops).
bool draw_hero(App& app, DrawList& dl, const FrameInput& in, const Rect& hero, std::size_t today) {
  const float dt = in.dt;
  std::array<float, kHeroSphereCount> leaf{};
  for (std::size_t i = 0; i < kHeroSphereCount; ++i) {
    const std::string id = "leaf" + std::to_string(i);
    // Sphere i's spring targets 1 once page_clock passes 0.05 + 0.14 i s, so sphere 2 starts at
    // 0.33 s. Each sphere has its own key, leaf{i}.
    const float start = 0.05f + 0.14f * static_cast<float>(i);
    leaf[i] = animate_from(app.anims, id, 0.0f, app.page_clock > start ? 1.0f : 0.0f, dt, 48.0f, 8.2f);
  }
  const float x = hero.x, y = hero.y, w = hero.w, h = hero.h;
  draw_hero_backdrop(dl, hero, 24, leaf, in.time, app.parallax[0], app.parallax[1]);
  draw_card_scrim(dl, hero, 24);
  stroke_rounded_rect(dl, hero, std::fmin(24.0f, std::fmin(w / 2, h / 2)), with_alpha(kWhite, 0.07f));
  // The backdrop, scrim and border draw even with no drills; everything after this line indexes
  // app.drills[today].
  if (app.drills.empty()) return false;

  const DrillDef& d = app.drills[today];
  // e is the content's entrance, clamped to 0..1. It fades every colour below and sets delta,
  // which is 24 px at e = 0 and 12 px at e = 0.5.
  const float e = clamp01(animate_from(app.anims, "tilehero", 0.0f, 1.0f, dt, 150.0f, 15.0f));
  const float delta = (1.0f - e) * 24.0f;
  const float xt = x + 52;

  // The column beside the preview: the chip, the tagline, the description and the buttons keep to
  // it, and a long drill name in the chip or on the Play button ends in "...".
  const float a = w - (w >= 1000 ? std::fmin(0.4f * w, 540.0f) : 0.0f) - 116;

  // Chip.
  const std::string chip = fit_text_cached(dl, 0, 13.5f, -0.005f, "Daily drill \xC2\xB7 " + d.name, a - 38);
  // The chip text was fitted to a − 38 px, and the pill adds those 38 px back for the dot and
  // padding.
  const float chip_w = measure_text(dl, 0, 13.5f, -0.005f, chip) + 38;
  const Rect chip_r{xt, y + 48 + delta, chip_w, 30};
  fill_pill(dl, chip_r, with_alpha(kWhite, 0.06f * e));
  stroke_pill(dl, chip_r, with_alpha(kWhite, 0.12f * e));
  fill_circle(dl, chip_r.x + 15, chip_r.y + 15, 3.5f, with_alpha(kAccent, e));
  // Lifting the baseline by half the cap height centres the text on the pill's middle, 15 px down.
  draw_text(dl, 0, 13.5f, -0.005f, chip_r.x + 26, chip_r.y + 15 + 0.5f * 13.5f * kit_font_metric(dl, 0).cap, chip,
            with_alpha(kTextPrimary, e));

  // Tagline, as large as the space beside the preview allows.
  const std::string_view tagline = play_tagline(app.tagline);
  // a is the text column's width: w less 116 px of margins, and less the preview width min(0.4 w,
  // 540) on heroes at least 1000 px wide. For w = 1200, a = 1200 − 480 − 116 = 604. The 1 px floor
  // avoids dividing by a zero measurement.
  const float m = std::fmax(measure_text(dl, 1, 92, -0.055f, tagline), 1.0f);
  // Scales the 92 px measurement to fit a − 24, floors it and keeps it within 56..92 px. A tagline
  // 800 px long at 92 px in a 604 px column gives 580 × 92 / 800 ≈ 66.7, so 66 px.
  const float s = std::floor(std::fmin(92.0f, std::fmax(56.0f, (a - 24) * 92.0f / m)));
  const float b1 = y + delta + 92 + 0.92f * s;
  // The words' reveal runs on page_clock shifted by 0.15 s.
  draw_text_reveal(dl, app.anims, "tilewhero", 1, s, -0.055f, xt - 5, b1, tagline, kTextPrimary,
                   app.page_clock + 0.15f, dt);

  // Description.
  std::string desc = d.desc.empty() ? d.name + " is up first." : d.desc;
  // An empty description falls back to "<name> is up first." Either way the duration sentence is
  // appended; time 60 gives "… 60 seconds, and every run counts toward your rank."
  desc += ' ';
  desc += whole_number(d.time);
  desc += " seconds, and every run counts toward your rank.";
  // The returned b2 positions the buttons 30 px below the block. The block's width is capped at
  // 560 px, with 27 px between lines.
  const float b2 =
      draw_text_block_cached(dl, 0, 18, -0.005f, xt, b1 + 46, std::fmin(a, 560.0f), 27, desc, with_alpha(kTextMuted, e), 3);

  // Buttons and the key tag.
  const float yb = b2 + 30;
  const float tag_w = measure_text(dl, 2, 10.5f, 0.1f, "ENTER") + 14;
  // Budget for the Play label: a, less 64 px of button padding, the 164 px from the button's end
  // to the ENTER tag, and the tag's own width.
  const std::string play_label = fit_text_cached(dl, 1, 16, -0.01f, "Play " + d.name, a - 64 - 164 - tag_w);
  const float play_w = measure_text(dl, 1, 16, -0.01f, play_label) + 64;
  // Clicks are only acted on after all drawing, so the hero completes its frame before the page
  // changes.
  const bool play = button(dl, app.anims, "hero#play", Rect{xt, yb, play_w, 50}, play_label, false, e, dt).clicked;
  const bool all = button(dl, app.anims, "hero#all", Rect{xt + play_w + 12, yb, 136, 50}, "All drills", true, e, dt)
                       .clicked;
  draw_tag(dl, xt + play_w + 164, yb + 25, "ENTER", with_alpha(kTextSecondary, e));

  // Numbers row.
  const float b3 = y + h - 44 + delta;
  // The numbers row appears only when its top, 60 px above b3, lies more than 70 px below the
  // buttons' top. A short hero or a long description drops it.
  if (b3 - 60 > yb + 70) {
    const DrillStats st = drill_stats(app.settings, d.name);
    const std::string values[3] = {score_text(st.best), score_text(st.last), std::to_string(st.runs)};
    constexpr const char* kCaptions[3] = {"Best", "Last run", "Runs"};
    for (int k = 0; k < 3; ++k) {
      // Columns sit 150 px apart, and the two separators at +126 and +276 stand 24 px left of the
      // next column.
      const float cx = xt + 150.0f * static_cast<float>(k);
      draw_text(dl, 0, 13.5f, -0.005f, cx, b3 - 30, kCaptions[k], with_alpha(kTextMuted, e));
      draw_text(dl, 1, 24, -0.03f, cx, b3, values[k], with_alpha(kTextPrimary, e));
    }
    for (const float rx : {xt + 126, xt + 276})
      fill_rounded_rect(dl, Rect{rx, b3 - 44, 1, 46}, 0, with_alpha(kWhite, 0.12f * e));
  }

  // The bot-played preview on wide heroes.
  if (w >= 1000) {
    // This is the same width subtracted from a, so the text column and the preview never overlap;
    // the preview sits 28 px in from the right and top.
    const float p = std::fmin(0.4f * w, 540.0f);
    const Rect pr{x + w - 28 - p, y + 28 + delta, p, h - 56};
    const Rect shadow{pr.x + 12, pr.y + 30, p - 24, pr.h - 20};
    push_rounded_rect(dl, shadow, std::fmin(std::fmin(shadow.w, shadow.h) / 2, 18.0f), with_alpha(kBlack, 0.6f * e), 40);
    fill_bordered_rect(dl, pr, 18, with_alpha(kWhite, 0.12f * e), with_alpha(kPreviewFrame, e));
    const Rect inner{pr.x + 1, pr.y + 1, pr.w - 2, pr.h - 2};
    // The run draws into a 1 px inset with radius 17, one less than the frame's 18, so the frame's
    // border stays visible around it.
    update_card_preview(app.play_preview, app.seed, d, app.settings, dl, inner, 17, dt);
    // While the entrance runs, a frame-coloured veil over the preview thins as e rises.
    if (e < 1) fill_rounded_rect(dl, inner, 17, with_alpha(kPreviewFrame, 1 - e));
    const std::string label = d.skill + " \xC2\xB7 " + whole_number(d.time) + " s";
    const float lw = measure_text(dl, 0, 13, -0.005f, label) + 24;
    const Rect lr{pr.x + 16, pr.y + 16, lw, 28};
    fill_pill(dl, lr, with_alpha(kChipFill, 0.75f * e));
    stroke_pill(dl, lr, with_alpha(kWhite, 0.12f * e));
    draw_text(dl, 0, 13, -0.005f, lr.x + 12, lr.y + 14 + 0.5f * 13 * kit_font_metric(dl, 0).cap, label, with_alpha(kTextPrimary, e));
  }

  // Returning true tells draw_play_page to stop drawing this frame once the drill has started.
  if (play) {
    start_drill(app, today);
    return true;
  }
  // The All drills button navigates but returns false, so the rest of the page still draws this
  // frame.
  if (all) go_to_page(app, Page::Drills, true);
  return false;
}

// ---------------------------------------------------------------- [SECTION] Up next header

// True when the link left the page.
bool draw_up_next_header(App& app, DrawList& dl, const FrameInput& in, float x, float yl, float w) {
  const float dt = in.dt;
  // The header has its own entrance spring; u fades every part of it.
  const float u = clamp01(animate_from(app.anims, "tileuplabel", 0.0f, 1.0f, dt, 150.0f, 15.0f));
  draw_text(dl, 1, 19, -0.02f, x, yl, "Up next", with_alpha(kTextPrimary, u));

  // The link to the library.
  const std::string link = "All " + count_text(app.drills.size(), "drill", "drills");
  const float link_w = measure_text(dl, 0, 14, -0.005f, link);
  // The link is right-aligned, with 22 px kept at the row's end for its chevron.
  const float xl = x + w - 22 - link_w;
  // The hit box covers the text and the chevron, from 20 px above the baseline to 8 px below.
  const Interaction link_hit = interact(dl, app.anims, "play#link", Rect{xl, yl - 20, link_w + 22, 28});
  const float k = animate(app.anims, "play#link", link_hit.hovered ? 1.0f : 0.0f, dt, 260.0f, 18.0f);
  const Color link_c = with_alpha(mix_rgb(kTextMuted, kTextPrimary, k), u);
  draw_text(dl, 0, 14, -0.005f, xl, yl, link, link_c);
  // The chevron's tip sits 13.5 px right of the text and slides up to 3 px further on hover. The
  // two strokes below meet there.
  const float x0 = xl + link_w + 13.5f + 3 * k;
  draw_line(dl, x0 - 4.5f, yl - 9.5f, x0, yl - 5, 1.5f, link_c);
  draw_line(dl, x0 - 4.5f, yl - 0.5f, x0, yl - 5, 1.5f, link_c);
  if (link_hit.pressed) {
    go_to_page(app, Page::Drills, true);
    return true;
  }

  // Fourteen days of activity.
  const std::vector<std::uint32_t> days = runs_per_day(app.settings, 14);
  const auto active = std::count_if(days.begin(), days.end(), [](std::uint32_t n) { return n > 0; });
  // The chart shows only with at least two active days; with two or more, most is above zero, so
  // the bar scaling cannot divide by zero.
  const bool chart = active >= 2;
  if (chart) {
    const float xc = xl - 145;
    const std::uint32_t most = *std::max_element(days.begin(), days.end());
    std::uint32_t total = 0;
    for (std::size_t mday = 0; mday < days.size(); ++mday) {
      const std::uint32_t n = days[mday];
      total += n;
      // Active bars are 5..20 px tall, scaled to the busiest day. 2 runs with most = 8 gives 15 ×
      // 2 / 8 + 5 = 8.75 px, and idle days get a 3 px stub.
      const float bh = n > 0 ? 15.0f * static_cast<float>(n) / static_cast<float>(most) + 5 : 3.0f;
      const Color c = mday == 13 ? with_alpha(kAccent, u) : with_alpha(kWhite, (n > 0 ? 0.55f : 0.12f) * u);
      // Bars are 5 px wide and 8 px apart, so the 14 bars span 13 × 8 + 5 = 109 px, the width used
      // for the hover box and the goal's offset.
      fill_rounded_rect(dl, Rect{xc + 8.0f * static_cast<float>(mday), yl - 4 - bh, 5, bh}, std::fmin(1.5f, bh / 2), c);
    }
    if (inside(dl, xc, yl - 26, xc + 109, yl + 4))
      draw_text_right(dl, 0, 12.5f, -0.005f, xc + 109, yl - 30, std::to_string(total) + " runs in the last 2 weeks",
                      with_alpha(kTextMuted, u));
  }

  // The daily goal.
  const std::uint32_t t = days.back();
  // A goal of 0 is read as 1, so the fraction never divides by zero and one run counts as done.
  const std::uint32_t g = std::max<std::uint32_t>(app.settings.goal, 1);
  const bool done = t >= g;
  // a0 is the goal bar's right end: 36 px left of the link, and a further 109 + 28 px when the
  // chart takes that room.
  const float a0 = xl - 36 - (chart ? 109.0f + 28.0f : 0.0f);
  fill_rounded_rect(dl, Rect{a0 - 64, yl - 8, 64, 4}, 2, with_alpha(kWhite, 0.12f * u));
  // The fill fraction is capped at 1 and eased by a spring; 3 runs toward a goal of 5 target 0.6,
  // a 38.4 px fill.
  const float fill = animate(app.anims, "play#goal", std::fmin(static_cast<float>(t) / static_cast<float>(g), 1.0f), dt,
                             120.0f, 20.0f);
  // The fill is skipped while narrower than half a pixel.
  if (64 * fill > 0.5f)
    fill_rounded_rect(dl, Rect{a0 - 64, yl - 8, 64 * fill, 4}, 2, with_alpha(done ? kGoalDone : kAccent, u));
  const std::string goal_text = done ? "Goal done, " + count_text(t, "run", "runs") + " today"
                                     : std::to_string(t) + "/" + std::to_string(g) + " runs today";
  const float goal_w = measure_text(dl, 0, 14, -0.005f, goal_text);
  const float xg = a0 - 64 - 12 - goal_w;
  // The hover box spans the text, the 12 px gap and the bar, with 6 px spare on each side.
  const Rect goal_box{xg - 6, yl - 22, goal_w + 88, 30};
  const Interaction goal_hit = interact(dl, app.anims, "play#goalh", goal_box);
  const float q = animate(app.anims, "play#goalh", goal_hit.hovered ? 1.0f : 0.0f, dt, 260.0f, 18.0f);
  const Color goal_c = done ? kTextPrimary : mix_rgb(kTextMuted, kTextPrimary, q);
  draw_text(dl, 0, 14, -0.005f, xg, yl, goal_text, with_alpha(goal_c, u));
  if (q > 0.01f) {
    constexpr std::string_view hint = "Click to change your daily goal";
    const float hw = measure_text(dl, 0, 12.5f, -0.005f, hint);
    draw_text(dl, 0, 12.5f, -0.005f, goal_box.x + (goal_box.w - hw) / 2, yl - 30, hint,
              with_alpha(kTextSecondary, std::fmin(1.0f, q * u)));
  }
  // A click steps the goal through kGoalSteps and asks for a save. It then shows a toast whose
  // undo carries the previous goal.
  if (goal_hit.pressed) {
    const std::uint32_t old = app.settings.goal;
    app.settings.goal = next_daily_goal(old);
    app.save_requested = true;
    show_toast_with_undo(app, "Daily goal set to " + std::to_string(app.settings.goal) + " runs.",
                         undo::DailyGoal{old});
  }

  // The day streak.
  if (const std::uint32_t n = play_streak_days(app.settings); n > 0) {
    const std::string streak = std::to_string(n) + " day streak";
    // The streak is right-aligned 28 px left of the goal text, and its drawn width places the icon
    // left of it.
    const float sw = draw_text_right(dl, 1, 14, -0.005f, xg - 28, yl, streak, with_alpha(kTextPrimary, u));
    draw_icon(dl, Icon::Streak, xg - 28 - sw - 14, yl - 5, with_alpha(kAccent, u));
  }
  return false;
}

// ---------------------------------------------------------------- [SECTION] Up next cards

// One Up next card; true when a click started its drill.
bool draw_up_next_card(App& app, DrawList& dl, const FrameInput& in, std::size_t slot, std::size_t i, const Rect& rect,
                       const DrillStats& st) {
  const DrillDef& d = app.drills[i];
  // Each tile is keyed by drill index, and its entrance order is slot + 3, after the hero and the
  // two tiles (1 and 2). At 0.045 s a step, slot 0 rises at 0.135 s.
  const TileResponse tile = menu_tile(app, dl, "drill" + std::to_string(i), slot + 3, rect, in.dt, true);
  const Rect R = tile.card.lifted;
  const float v = tile.entrance, eta = tile.card.hover;
  const Color skill = skill_color(d.skill);
  const float radius = std::fmin(std::fmin(R.w, R.h) / 2, 18.0f);
  // The hover glow only draws once its strength is visible: a soft layer inset 4 px and a tinted
  // one on the card's edge.
  if (0.45f * eta > 0.01f) {
    push_rounded_rect(dl, Rect{R.x + 4, R.y + 4, R.w - 8, R.h - 8}, std::fmin(std::fmin(R.w - 8, R.h - 8) / 2, 18.0f),
                      alpha_times(skill, std::fmin(1.0f, 0.048f * eta * v)), 22);
    push_rounded_rect(dl, R, radius, alpha_times(skill, std::fmin(1.0f, 0.45f * eta * v)), -1.5f);
  }
  // The preview leaves 160 px for the text below but is never shorter than 90 px; a 300 px card
  // gets 140 px.
  const float ph = std::fmax(R.h - 160, 90.0f);
  profiled_card_preview(dl, [&] {
    // A phase offset of 0.37 per drill index keeps neighbouring cards from animating in step.
    draw_card_preview(dl, Rect{R.x + 10, R.y + 10, R.w - 20, ph}, drill_preview_kind(d),
                      static_cast<float>(i) * 0.37f + in.time, skill, v);
  });

  const float tx = R.x + 22, tw = R.w - 44;
  const float y1 = R.y + 10 + ph + 30;
  const float sw = draw_text(dl, 1, 14, -0.01f, tx, y1, d.skill, alpha_times(skill, v));
  draw_level_bars(dl, tx + sw + 10, y1, d.level, skill, v);
  draw_text(dl, 1, 24, -0.02f, tx, y1 + 30, fit_text_cached(dl, 1, 24, -0.02f, d.name, tw),
            with_alpha(kTextPrimary, v));
  const std::string_view first = first_sentence(d.desc);
  // The subtitle is the description's first sentence with its full stop, or "<skill> drill." when
  // there is none.
  const std::string line = first.empty() ? d.skill + " drill." : std::string(first) + ".";
  draw_text(dl, 0, 14, -0.01f, tx, y1 + 54, fit_text_cached(dl, 0, 14, -0.01f, line, tw), with_alpha(kTextMuted, v));

  fill_rounded_rect(dl, Rect{tx, R.y + R.h - 48, tw, 1}, 0, with_alpha(kWhite, 0.07f * v));
  const float fy = R.y + R.h - 20;
  if (st.best) draw_text(dl, 1, 14, -0.01f, tx, fy, "Best " + format_int_grouped(*st.best), with_alpha(kTextPrimary, v));
  else draw_text(dl, 1, 14, -0.01f, tx, fy, "No runs yet", with_alpha(kTextSecondary, v));
  // A card with a best rating shows that rating's tier name, in the tier's colour, behind a
  // diamond; otherwise it shows "Unrated".
  if (st.best_rating) {
    const RankTier& tier = kRankTiers[tier_of_level(*st.best_rating)];
    const Color tc = with_alpha(rgb_hex(tier.color), v);
    const float nw = draw_text_right(dl, 1, 14, -0.01f, R.x + R.w - 22, fy, tier.name, tc);
    fill_diamond(dl, R.x + R.w - 22 - nw - 13, fy - 5, 5, tc);
  } else {
    draw_caption_right(dl, R.x + R.w - 22, fy, "Unrated", with_alpha(kTextSecondary, v));
  }

  // The drill starts only after the card is fully drawn; returning true stops the row.
  if (tile.card.clicked) {
    start_drill(app, i);
    return true;
  }
  return false;
}

}  // namespace

PlayLayout play_page_layout(float x, float y, float w, float window_h, const TileColumnNeeds& needs) {
  PlayLayout l;
  // The fourth column takes the default quarter (w − 48) / 4, or more when its tiles need it, and
  // the other three share the rest. With w = 1248 and a need of 340, c4 = 340 and c = (1200 − 340)
  // / 3 ≈ 286.7.
  const float c4 = std::fmax((w - 48) / 4, needs.width);
  const float c = (w - 48 - c4) / 3;
  l.column = c;
  // The hero takes the window height left after 404 px for the rest of the page, kept within
  // 400..540 px.
  const float h = std::clamp(window_h - y - 404, 400.0f, 540.0f);
  l.hero = Rect{x, y, 3 * c + 32, h};
  const float x4 = x + 3 * (c + 16);
  // The rank tile gets half the column, or more if its text needs it, but never enough to push the
  // best tile under kLeastBestTileHeight. With h = 480 and a need of 260: max(232, min(260, 244))
  // = 244, leaving the best tile 220.
  const float rank_h = std::fmax((h - 16) / 2, std::fmin(needs.rank_height, h - 16 - kLeastBestTileHeight));
  const float best_h = h - 16 - rank_h;
  l.best_tile = Rect{x4, y, c4, best_h};
  l.rank_tile = Rect{x4, y + best_h + 16, c4, rank_h};
  // The header baseline lies 46 px below the hero, and the card row starts 22 px below that.
  l.header_baseline = y + h + 46;
  const float r = y + h + 68;
  // The cards fill the window down to a 36 px bottom margin, kept within 250..380 px.
  const float rh = std::clamp(window_h - 36 - r, 250.0f, 380.0f);
  for (std::size_t s = 0; s < 4; ++s)
    l.cards[s] = Rect{x + static_cast<float>(s) * (c + 16), r, s == 3 ? c4 : c, rh};
  return l;
}

std::vector<std::size_t> up_next_indices(std::size_t excluded, std::size_t start, std::size_t end, std::size_t n) {
  std::vector<std::size_t> out;
  // Scans upward and stops once n are collected. With excluded 1, start 0, end 6 and n 3 it gives
  // {0, 2, 3}; with excluded ≥ end nothing is skipped.
  for (std::size_t i = start; i < end && out.size() < n; ++i)
    if (i != excluded) out.push_back(i);
  return out;
}

std::uint32_t next_daily_goal(std::uint32_t goal) {
  for (const std::uint32_t step : kGoalSteps)
    if (step > goal) return step;
  return kGoalSteps[0];
}

// The index is taken mod 10, so any counter maps to a tagline.
std::string_view play_tagline(std::size_t index) { return kTaglines[index % 10]; }

// ---------------------------------------------------------------- [SECTION] page

void draw_play_page(App& app, DrawList& dl, FrameInput in, float x, float y, float w) {
  // The tiles' needs are measured against the default quarter column before the layout can widen
  // it.
  const PlayLayout l = play_page_layout(x, y, w, in.view_size[1], play_tile_needs(dl, app.settings, (w - 48) / 4));
  // today is 0 for an empty library; the hero returns before indexing the library in that case.
  const std::size_t today = app.drills.empty() ? 0 : daily_drill_index(app);
  if (draw_hero(app, dl, in, l.hero, today)) return;
  // With no drills, only the hero's backdrop is drawn.
  if (app.drills.empty()) return;
  draw_play_tiles(app, dl, in, l.best_tile, l.rank_tile);
  if (draw_up_next_header(app, dl, in, x, l.header_baseline, w)) return;

  // The now-playing card needs the lyrics setting and a known track. It takes slot 3, leaving
  // three drill cards.
  const std::optional<NowPlayingView> np = app.settings.lyrics ? now_playing_view() : std::nullopt;
  if (np) draw_now_playing_card(app, dl, in, l.cards[3], *np);
  // Up next is the library from its start, leaving out today's drill.
  const std::vector<std::size_t> next = up_next_indices(today, 0, app.drills.size(), np ? 3 : 4);
  // One pass over the history for the cards' numbers.
  std::vector<std::string_view> names;
  for (const std::size_t i : next) names.push_back(app.drills[i].name);
  // The stats come back in the order of names, so stats[s] belongs to next[s].
  const std::vector<DrillStats> stats = drill_stats_all(app.settings, names);
  for (std::size_t s = 0; s < next.size(); ++s)
    if (draw_up_next_card(app, dl, in, s, next[s], l.cards[s], stats[s])) return;
}

}  // namespace kavix
