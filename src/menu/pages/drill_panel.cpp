// The Drills page's drill panel, top to bottom: preview with its star, skill line, name,
// description, how it plays and the score chart (both only where they fit above the stats), then
// the bottom block fixed to the tile's bottom: a rule, the stats and the Play button.
//
// After a change of drill, frame by frame: dpanel#swap restarts at 0; the preview is covered in
// the frame colour at 1 − swap and the texts fade in and rise 10 px into place as it reaches 1.
#include "menu/pages/drill_panel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "base/count_text.h"
#include "base/grouped_numbers.h"
#include "drill/drill_descriptions.h"
#include "drill/view/bot_preview.h"
#include "kit/colors.h"
#include "kit/icons.h"
#include "kit/font_metrics.h"
#include "kit/labels.h"
#include "kit/line.h"
#include "kit/shapes.h"
#include "kit/skill_style.h"
#include "kit/text.h"
#include "kit/text_wrap.h"
#include "kit/widget_behaviour.h"
#include "kit/widgets.h"
#include "menu/drill_start.h"
#include "menu/navigation.h"
#include "menu/pages/text_cache.h"
#include "menu/run_lists.h"
#include "signature/rank_tier.h"
#include "store/favourites.h"
#include "store/run_queries.h"

namespace kavix {
namespace {

constexpr Color kFrameFill{0.055f, 0.059f, 0.071f, 1.0f};

// Reads 0xRRGGBB and ignores the top byte: 0xff8000 gives (1, 0.502, 0, 1) at full alpha.
Color rgb_hex(std::uint32_t c) {
  return Color{static_cast<float>((c >> 16) & 0xff) / 255.0f, static_cast<float>((c >> 8) & 0xff) / 255.0f,
               static_cast<float>(c & 0xff) / 255.0f, 1.0f};
}
// Scales the colour's own alpha by a.
Color alpha_times(const Color& c, float a) { return with_alpha(c, c.a * a); }

}  // namespace

void draw_drill_panel(App& app, DrawList& dl, const FrameInput& in, std::size_t drill, const Rect& rect,
                      const DrillStats& stats) {
  // An index past the loaded drills draws nothing at all.
  if (drill >= app.drills.size()) return;
  const float dt = in.dt;
  select_panel_drill(app, drill);
  const DrillDef d = app.drills[drill];  // the panel works on a copy of the drill each frame

  const TileResponse tile = menu_tile(app, dl, "dpanel", 1, rect, dt, false);
  const Rect T = tile.card.lifted;
  const float alpha = tile.entrance;
  // Rises from 0 to 1 after a change of drill; fade multiplies it by the tile's entrance.
  const float swap = clamp01(animate_from(app.anims, "dpanel#swap", 0.0f, 1.0f, dt, 220.0f, 24.0f));
  const float fade = alpha * swap;
  const float px = T.x, py = T.y, pw = T.w, ph = T.h;
  const float il = px + 28, iw = pw - 56, ir = il + iw;
  const Color skill = skill_color(d.skill);

  // Preview.
  const Rect frame{px + 12, py + 12, pw - 24, std::fmin(0.56f * (pw - 24), 0.36f * ph)};
  fill_bordered_rect(dl, frame, 12, with_alpha(kWhite, 0.07f * alpha), with_alpha(kFrameFill, alpha));
  const Rect inner{frame.x + 1, frame.y + 1, frame.w - 2, frame.h - 2};
  update_card_preview(app.drills_preview, app.seed, d, app.settings, dl, inner, 11, dt);
  // The cover's opacity is 1 − fade, so it is gone once both the entrance and the swap reach 1.
  if (fade < 1) fill_rounded_rect(dl, inner, 11, with_alpha(kFrameFill, 1 - fade));

  // Star.
  const bool starred = std::find(app.settings.favs.begin(), app.settings.favs.end(), d.name) != app.settings.favs.end();
  const float scx = px + pw - 60 + 18, scy = py + 24 + 18;
  // A 48 px hit box around the star, whose centre sits 42 px in from the tile's right edge.
  const Interaction star = interact(dl, app.anims, "dpanel#star", Rect{scx - 24, scy - 24, 48, 48});
  const float sh = animate(app.anims, "dpanel#star", star.hovered ? 1.0f : 0.0f, dt, 260.0f, 18.0f);
  fill_circle(dl, scx, scy, 18, with_alpha(kBlack, (0.45f + 0.2f * sh) * fade));
  push_ring(dl, scx, scy, 17.5f, 1,
            with_alpha(starred ? kAccent : kWhite, (starred ? 1.0f : 0.12f) * (0.5f + 0.5f * sh) * fade));
  draw_icon(dl, starred ? Icon::StarFilled : Icon::Star, scx, scy, with_alpha(starred ? kAccent : kTextPrimary, fade));
  // starred is read before the toggle, so the message describes the change just made, and the
  // snapshot taken before it lets Undo restore the list.
  if (star.pressed) {
    undo::StarredDrills before{app.settings.favs};
    toggle_favourite(app.settings, d.name);
    app.save_requested = true;
    show_toast_with_undo(app, starred ? "Took " + d.name + " off your starred drills."
                                      : "Starred " + d.name + ". Find it under Starred.",
                         std::move(before));
  }

  // Skill line, name, description.
  float pos = frame.y + frame.h + 38 + (1 - swap) * 10;
  const float sw = draw_text(dl, 1, 14, -0.01f, il, pos, d.skill, alpha_times(skill, fade));
  draw_level_bars(dl, il + sw + 10, pos, d.level, skill, fade);
  draw_text_right(dl, 0, 13.5f, 0, ir, pos, std::to_string(static_cast<long long>(std::lround(d.time))) + " seconds",
                  with_alpha(kTextSecondary, fade));
  pos += 38;
  draw_text(dl, 1, 30, -0.035f, il, pos, fit_text_cached(dl, 1, 30, -0.035f, d.name, iw), with_alpha(kTextPrimary, fade));
  pos += 30;
  if (!d.desc.empty()) {
    // The description takes at most 3 lines of 22 px; the returned y plus 26 px becomes the next
    // position.
    pos = draw_text_block_cached(dl, 0, 15, 0, il, pos, iw, 22, d.desc, with_alpha(kTextMuted, fade), 3) + 26;
  }

  // The bottom block's place; the middle items stop above its rule.
  const float play_top = py + ph - 78;
  const float value_y = play_top - 30, label_y = value_y - 28;
  const float rule_y = py + ph - 166;
  const float limit = rule_y - 18;

  // How it plays.
  if (pos + 20 < limit) {
    fill_rounded_rect(dl, Rect{il, pos - 8, iw, 1}, 0, with_alpha(kWhite, 0.07f * fade));
    pos += 18;
    for (const std::string& text : describe_drill(d)) {
      const std::vector<std::string> lines = wrap_text(dl, 0, 13.5f, 0, iw - 16, text);
      if (lines.empty()) continue;
      // A bullet whose lines would pass limit stops all the bullets after it too. For example,
      // three lines need 39 px below pos.
      if (static_cast<float>(lines.size() - 1) * 19.5f + pos > limit) break;
      fill_circle(dl, il + 2, pos - 6.5f, 2, with_alpha(kTextSecondary, fade));
      for (const std::string& l : lines) {
        draw_text(dl, 0, 13.5f, 0, il + 14, pos, l, with_alpha(kTextMuted, fade));
        pos += 19.5f;
      }
      pos += 6;
    }
  }

  // Score chart.
  const std::vector<float> scores = drill_run_scores(app.settings, d.name, 20);
  // 48 px go to the chart's rule and heading. The chart needs at least 46 px beyond them and two
  // scores, and its height is min(space, 90) − 6.
  const float space = limit - pos - 48;
  if (space >= 46 && scores.size() >= 2) {
    fill_rounded_rect(dl, Rect{il, pos + 2, iw, 1}, 0, with_alpha(kWhite, 0.07f * fade));
    draw_text(dl, 0, 13, 0, il, pos + 28, "Your last " + count_text(scores.size(), "run", "runs"),
              with_alpha(kTextSecondary, fade));
    const Rect c{il, pos + 46, iw, std::fmin(space, 90.0f) - 6};
    const ChartScale scale = chart_scale(scores);
    const std::vector<ChartPoint> pts = values_to_chart_points(scores, c.x, c.y, c.w, c.h, scale.min, scale.range);
    std::vector<std::array<float, 2>> area(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) area[i] = {pts[i].x, pts[i].y};
    // Fills the area under the line down to the chart's bottom edge before the line is drawn over
    // it.
    area_fill(dl, area, c.y + c.h, c.x + c.w, fade);
    for (std::size_t i = 0; i + 1 < pts.size(); ++i)
      draw_line(dl, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, 1.5f, with_alpha(kWhite, 0.6f * fade));
    fill_circle(dl, pts.back().x, pts.back().y, 3.5f, with_alpha(kAccent, fade));
  }

  // Stats.
  fill_rounded_rect(dl, Rect{il, rule_y, iw, 1}, 0, with_alpha(kWhite, 0.07f * fade));
  const float col = iw / 3;
  std::string rank_text = "--";
  Color rank_color = kTextPrimary;
  const std::vector<float> ratings = recent_skill_ratings(app.settings, d.skill, 5);
  // A rank shows only with at least 3 of the up-to-5 recent ratings; their mean picks the tier
  // through tier_of_level.
  if (ratings.size() >= 3) {
    float mean = 0;
    for (const float r : ratings) mean += r;
    mean /= static_cast<float>(ratings.size());
    const RankTier& tier = kRankTiers[tier_of_level(mean)];
    rank_text = std::string(tier.name);
    rank_color = rgb_hex(tier.color);
  }
  // Best is digit-grouped, or "--" when the drill has no runs. Runs is a plain count.
  const std::string values[3] = {stats.best ? format_int_grouped(*stats.best) : "--", std::to_string(stats.runs),
                                 rank_text};
  constexpr const char* kLabels[3] = {"Best", "Runs", "Skill rank"};
  for (int k = 0; k < 3; ++k) {
    const float cx = il + col * static_cast<float>(k);
    draw_text(dl, 0, 13, 0, cx, label_y, kLabels[k], with_alpha(kTextSecondary, fade));
    draw_text(dl, 1, 20, -0.02f, cx, value_y, fit_text_cached(dl, 1, 20, -0.02f, values[k], col - 8),
              with_alpha(k == 2 ? rank_color : kTextPrimary, fade));
  }

  // Play.
  const std::string label = "Play " + d.name;
  // The label is fitted to iw − 120 while the button is iw − 76 wide, leaving room around the text
  // inside it.
  const std::string fitted = fit_text_cached(dl, 1, 16, -0.01f, label, iw - 120);
  const bool play = button(dl, app.anims, "dpanel#play", Rect{il, play_top, iw - 76, 50}, fitted, false, alpha, dt).clicked;
  draw_tag(dl, ir - 56, play_top + 25, "ENTER", with_alpha(kTextSecondary, alpha));
  // Starts by the drill's index, not by the copy d.
  if (play) start_drill(app, drill);
}

}  // namespace kavix
