// Sections:
//   [SECTION] brand and search
//   [SECTION] page items
//   [SECTION] bottom: quit, rank badge, update banner, now playing
//   [SECTION] sidebar
#include "menu/sidebar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "board/board_cache.h"
#include "kit/anim_store.h"
#include "kit/icons.h"
#include "kit/font_metrics.h"
#include "kit/labels.h"
#include "kit/line.h"
#include "kit/shapes.h"
#include "kit/text.h"
#include "kit/text_wrap.h"
#include "kit/widget_behaviour.h"
#include "menu/drill_start.h"
#include "menu/flyouts.h"
#include "menu/menu_layout.h"
#include "menu/navigation.h"
#include "menu/overall_rank.h"
#include "nowplaying/now_playing_view.h"
#include "signature/rank_tier.h"
#include "update/staged_update.h"

namespace kavix {
namespace {

constexpr Color kPanel{0.047f, 0.051f, 0.063f, 1.0f};
constexpr Color kHoverLift{0.231f, 0.232f, 0.231f, 0.0f};    // secondary + this reaches muted
constexpr Color kLabelLift{0.357f, 0.349f, 0.330f, 0.0f};    // muted + this reaches primary
constexpr Color kStrongLift{0.588f, 0.581f, 0.561f, 0.0f};   // secondary + this reaches primary

// Indexed by page number. draw_page_items casts the same index to Page and to Icon, so this order
// must match both.
constexpr std::array<const char*, kPageCount> kItemLabels = {"Play", "Drills", "Progress",
                                                             "Leaderboard", "Signature", "Settings"};
constexpr std::array<const char*, kPageCount> kItemTags = {"CTRL 1", "CTRL 2", "CTRL 3",
                                                           "CTRL 4", "CTRL 5", "CTRL 6"};

// Adds `by`, scaled by f, to the RGB channels and keeps c's alpha. With a hover spring as f, 0
// leaves c unchanged and 1 gives c + by, so secondary plus kHoverLift reaches muted.
Color lift(const Color& c, const Color& by, float f) {
  return Color{c.r + by.r * f, c.g + by.g * f, c.b + by.b * f, c.a};
}

// Returns the baseline that centres the font's cap height on `middle`: it lies half of cap × size
// below it.
float baseline_on(const DrawList& dl, std::uint32_t font, float size, float middle) {
  return middle + kit_font_metric(dl, font).cap * size / 2.0f;
}

// Springs the id toward 1 while `on`, else toward 0. Every hover fade in the sidebar uses these
// same two spring constants.
float hover_spring(App& app, std::string_view id, bool on, float dt) {
  return animate(app.anims, id, on ? 1.0f : 0.0f, dt, 260.0f, 18.0f);
}

// A translucent box with a 1 px border: the fill, then the outline over its edge (a bordered
// rectangle would let its border colour show through a translucent fill).
void draw_box(DrawList& dl, const Rect& r, float radius, const Color& border, const Color& fill) {
  fill_rounded_rect(dl, r, radius, fill);
  stroke_rounded_rect(dl, r, radius, border);
}

// Unpacks 0xRRGGBB into an opaque colour; for example, 0xff8000 gives (1, 0.502, 0, 1).
Color hex_color(std::uint32_t rgb) {
  return Color{static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
               static_cast<float>(rgb & 0xff) / 255.0f, 1.0f};
}

// ---------------------------------------------------------------- [SECTION] brand and search

void draw_brand(DrawList& dl) {
  draw_logo_mark(dl, 34.0f, 50.0f, 10.5f, 1.0f, 0.0f);
  // The returned width places the BETA tag 10 px after the end of the wordmark.
  const float w = draw_text(dl, 1, 21.0f, -0.025f, 56.0f, baseline_on(dl, 1, 21.0f, 50.0f), "Kavix", kTextPrimary);
  draw_tag(dl, 56.0f + w + 10.0f, 50.0f, "BETA", kTextSecondary);
}

void draw_search_box(App& app, DrawList& dl, const FrameInput& in) {
  const Rect r = search_box_rect();
  const Interaction it = interact(dl, app.anims, "nav#find", r);
  const float v = hover_spring(app, "nav#find", it.hovered, in.dt);
  // Border and fill alpha both grow with the hover spring: the border goes from 0.07 to 0.12 and
  // the fill from 0.025 to 0.05.
  draw_box(dl, r, 12.0f, with_alpha(kWhite, 0.07f + 0.05f * v), with_alpha(kWhite, 0.025f + 0.025f * v));
  const Color ink = lift(kTextSecondary, kHoverLift, v);
  draw_icon(dl, Icon::Search, 40.0f, 99.0f, ink);
  draw_text(dl, 0, 14.5f, -0.01f, 58.0f, baseline_on(dl, 0, 14.5f, 99.0f), "Search", ink);
  // The tag is right-aligned at x 219; its width is the measured label plus 14 px of padding.
  const float tag_w = measure_text(dl, 2, 10.5f, 0.1f, "CTRL K") + 14.0f;
  draw_tag(dl, 219.0f - tag_w, 99.0f, "CTRL K", kTextSecondary);
  // A press first commits any text field being typed into, then opens the palette with an empty
  // query. It stores the current pointer as the palette's last_mouse and forgets every pal#
  // spring, so none carries over from an earlier opening.
  if (it.pressed) {
    commit_typed_value(app);
    app.palette = open_palette_with_query("");
    app.palette.last_mouse[0] = in.mouse[0];
    app.palette.last_mouse[1] = in.mouse[1];
    anim_forget_prefix(app.anims, "pal#");
  }
}

// ---------------------------------------------------------------- [SECTION] page items

void draw_page_items(App& app, DrawList& dl, const FrameInput& in) {
  // The highlight's target is 138 plus 50 px per page index; for page 2 that is 238. Because it is
  // a spring, a page change slides the highlight rather than jumping it.
  const float sel_y = animate(app.anims, "nav#y", 138.0f + 50.0f * static_cast<float>(app.page), in.dt, 240.0f, 22.0f);
  fill_rounded_rect(dl, Rect{20.0f, sel_y, 208.0f, 46.0f}, 12.0f, with_alpha(kWhite, 0.065f));
  fill_rounded_rect(dl, Rect{20.0f, sel_y + 13.0f, 3.0f, 20.0f}, 1.5f, kAccent);

  std::string id;
  // The choice is applied after the loop, so every item in this frame is drawn against the same
  // app.page.
  std::optional<Page> chosen;
  for (std::size_t i = 0; i < kPageCount; ++i) {
    const Rect r = page_item_rect(i);
    const bool current = static_cast<std::size_t>(app.page) == i;
    id = "nav#item" + std::to_string(i);
    const Interaction it = interact(dl, app.anims, id, r);
    // Items ignore the pointer while app.flyout.in_corridor is set: no hover, no press and no
    // board warm-up.
    const bool hovered = it.hovered && !app.flyout.in_corridor;
    if (hovered && it.pressed && !current) chosen = static_cast<Page>(i);
    if (hovered && i == static_cast<std::size_t>(Page::Leaderboard) && !app.drills.empty()) {
      // Warms the board cache, so the page opens on rows instead of a spinner.
      const std::size_t d = std::min(app.board_drill, app.drills.size() - 1);
      (void)request_board(app.drills[d].name, app.settings.acct_uid);
    }
    id = "nav" + std::to_string(i);
    // The hover fill fades in only on items other than the current one, which already has the
    // sliding highlight. The shortcut tag below fades in on the current item too.
    const float h = hover_spring(app, id, hovered && !current, in.dt);
    if (h > 0.01f) fill_rounded_rect(dl, r, 12.0f, with_alpha(kWhite, 0.035f * h));
    const float mid = r.y + 23.0f;
    const Color icon = current ? kTextPrimary : lift(kTextSecondary, kHoverLift, h);
    const Color label = current ? kTextPrimary : lift(kTextMuted, kLabelLift, h);
    draw_icon(dl, static_cast<Icon>(i), 44.0f, mid, icon);
    draw_text(dl, 0, 15.5f, -0.01f, 68.0f, baseline_on(dl, 0, 15.5f, mid), kItemLabels[i], label);
    id = "navk" + std::to_string(i);
    const float k = hover_spring(app, id, hovered, in.dt);
    if (k > 0.01f) {
      const float tag_w = measure_text(dl, 2, 10.5f, 0.1f, kItemTags[i]) + 14.0f;
      draw_tag(dl, r.x + r.w - 10.0f - tag_w, mid, kItemTags[i], with_alpha(kTextSecondary, k));
    }
  }
  if (chosen) go_to_page(app, *chosen, true);
}

// ---------------------------------------------------------------- [SECTION] bottom: quit, rank badge, update banner, now playing

void draw_quit(App& app, DrawList& dl, const FrameInput& in) {
  // Every bottom element is placed from the view height H, so it stays pinned to the window's
  // bottom edge.
  const float H = in.view_size[1];
  const Rect r = quit_rect(H);
  const Interaction it = interact(dl, app.anims, "nav#quit", r);
  const float v = hover_spring(app, "nav#quit", it.hovered, in.dt);
  if (v > 0.01f) fill_rounded_rect(dl, r, 12.0f, with_alpha(kWhite, 0.035f * v));
  const Color ink = lift(kTextSecondary, kStrongLift, v);
  draw_icon(dl, Icon::Quit, 44.0f, H - 45.0f, ink);
  draw_text(dl, 0, 15.0f, -0.01f, 68.0f, baseline_on(dl, 0, 15.0f, H - 45.0f), "Quit", ink);
  // Only sets the flag; nothing quits inside this function.
  if (it.pressed) app.quit_requested = true;
  // A 1 px divider 78 px above the bottom separates Quit from the elements above it.
  fill_rounded_rect(dl, Rect{20.0f, H - 78.0f, 208.0f, 1.0f}, 0.0f, with_alpha(kWhite, 0.07f));
}

// Two 1.5 px strokes meet at (tip_x, y), each reaching 4.5 px back and up or down, forming a
// right-pointing chevron.
void draw_chevron_right(DrawList& dl, float tip_x, float y, const Color& c) {
  draw_line(dl, tip_x - 4.5f, y - 4.5f, tip_x, y, 1.5f, c);
  draw_line(dl, tip_x - 4.5f, y + 4.5f, tip_x, y, 1.5f, c);
}

void draw_rank_badge(App& app, DrawList& dl, const FrameInput& in) {
  const Rect r = rank_badge_rect(in.view_size[1]);
  const Interaction it = interact(dl, app.anims, "nav#rank", r);
  const float v = hover_spring(app, "nav#rank", it.hovered, in.dt);
  draw_box(dl, r, 14.0f, with_alpha(kWhite, 0.07f + 0.05f * v), with_alpha(kWhite, 0.025f + 0.02f * v));
  const float c = r.y + 36.0f;
  // With no overall rank, the badge reads Unranked and uses the secondary colour as its marker.
  const std::optional<float> rank = overall_rank(app.settings);
  std::string_view name = "Unranked";
  Color marker = kTextSecondary;
  if (rank) {
    // The rank level picks a kRankTiers entry, which supplies the name and a 0xRRGGBB colour for
    // the marker.
    const RankTier& tier = kRankTiers[tier_of_level(*rank)];
    name = tier.name;
    marker = hex_color(tier.color);
  }
  // A 32 px square with a 16 px radius draws a translucent circle in the tier colour behind the
  // diamond.
  push_rounded_rect(dl, Rect{32.0f, c - 16.0f, 32.0f, 32.0f}, 16.0f, with_alpha(marker, 0.18f), 14.0f);
  fill_diamond(dl, 48.0f, c, 9.0f, marker);
  draw_text(dl, 1, 16.0f, -0.015f, 70.0f, c - 3.0f, name, kTextPrimary);
  draw_text(dl, 0, 13.0f, -0.005f, 70.0f, c + 16.0f, rank_badge_caption(ranked_skill_count(app.settings)),
            kTextSecondary);
  draw_chevron_right(dl, 209.25f, c, lift(kTextSecondary, kStrongLift, v));
  if (it.pressed) go_to_page(app, Page::Progress, true);
}

void draw_update_banner(App& app, DrawList& dl, const FrameInput& in, const std::string& version) {
  const Rect r = update_banner_rect(in.view_size[1]);
  const Interaction it = interact(dl, app.anims, "nav#update", r);
  const float v = hover_spring(app, "nav#update", it.hovered, in.dt);
  const float m = r.y + 28.0f;
  // Border alpha goes from 0.35 to 0.7 with hover; fmin caps it at 1.
  draw_box(dl, r, 14.0f, with_alpha(kAccent, std::fmin(0.35f + 0.35f * v, 1.0f)),
                     Color{1.0f, 0.42f, 0.12f, 0.06f + 0.05f * v});
  push_rounded_rect(dl, Rect{32.0f, m - 12.0f, 24.0f, 24.0f}, 12.0f, with_alpha(kAccent, 0.25f), 10.0f);
  fill_rounded_rect(dl, Rect{36.0f, m - 4.0f, 8.0f, 8.0f}, 4.0f, kAccent);
  draw_text(dl, 1, 14.5f, -0.01f, 62.0f, m - 3.0f, "Update ready", kTextPrimary);
  // The version line is cut with an ellipsis at 156 px so that a long version string stays inside
  // the banner.
  const std::string line = fit_text_ellipsis(dl, 0, 12.5f, -0.005f, "Restart to get " + version, 156.0f);
  draw_text(dl, 0, 12.5f, -0.005f, 62.0f, m + 14.0f, line, kTextSecondary);
  if (it.pressed) {
    // A press makes the restart request first, then sets app.quit_requested.
    request_update_restart();
    app.quit_requested = true;
  }
}

void forget_lyric_line(App& app) {
  // The early return keeps an empty current line from overwriting the previous one. clear() is
  // needed after the move because a moved-from string is left valid but unspecified.
  if (app.now_playing_line.empty()) return;
  app.now_playing_prev_line = std::move(app.now_playing_line);
  app.now_playing_line.clear();
  anim_forget_prefix(app.anims, "np#swap");
}

void draw_now_playing_card(App& app, DrawList& dl, const FrameInput& in, float above_y) {
  const std::optional<NowPlayingView> view = now_playing_view();
  // np#show starts at 0, springs to 1 while a view exists and back to 0 otherwise, clamped to
  // 0..1. The card fades in with it and slides up 10 px.
  const float s = clamp01(animate_from(app.anims, "np#show", 0.0f, view ? 1.0f : 0.0f, in.dt, 160.0f, 20.0f));
  if (!view) forget_lyric_line(app);
  // The card vanishes at once when the view goes away, with no fade-out; it draws only with a view
  // and s of at least 0.01.
  if (s < 0.01f || !view) return;
  set_lyric_line(app, lyric_line_for_strip(view));
  const Rect r{20.0f, above_y - 88.0f + 10.0f * (1.0f - s), 208.0f, 76.0f};
  const Interaction it = interact(dl, app.anims, "np#hv", r);
  const float v = hover_spring(app, "np#hv", it.hovered, in.dt);
  draw_box(dl, r, 14.0f, with_alpha(kWhite, s * (0.07f + 0.05f * v)),
                     with_alpha(kWhite, s * (0.025f + 0.02f * v)));
  std::string id;
  for (int k = 0; k < 3; ++k) {
    const float kf = static_cast<float>(k);
    // Each of the three bars chases its own sine while playing, with speeds 7, 9.3 and 11.6 and
    // phases 0, 1.7 and 3.4, mapped into 0.35..1. When paused, all bars settle at 0.25.
    const float target = view->playing
                             ? (std::sin((2.3f * kf + 7.0f) * in.time + 1.7f * kf) * 0.5f + 0.5f) * 0.65f + 0.35f
                             : 0.25f;
    id = "np#bar" + std::to_string(k);
    const float b = animate(app.anims, id, target, in.dt, 260.0f, 18.0f);
    // The spring value is clamped to 0.15..1 before scaling, so overshoot never draws a bar taller
    // than 11 px or shorter than 1.65 px.
    const float bh = 11.0f * std::fmin(std::fmax(b, 0.15f), 1.0f);
    fill_rounded_rect(dl, Rect{36.0f + 4.5f * kf, r.y + 26.0f - bh, 2.5f, bh}, 1.0f,
                      with_alpha(view->playing ? kAccent : kTextSecondary, s));
  }
  draw_text(dl, 1, 14.0f, -0.01f, 60.0f, r.y + 26.0f, fit_text_ellipsis(dl, 1, 14.0f, -0.01f, view->title, 156.0f),
            with_alpha(kTextPrimary, s));
  const float y2 = r.y + 50.0f;
  // With a lyric line, the previous line rises 8 px and fades out while the new one rises 8 px
  // into place. Both follow the np#swap spring and are clipped to a 26 px band; forget_lyric_line
  // resets that spring.
  if (!app.now_playing_line.empty()) {
    push_clip(dl, Rect{20.0f, y2 - 18.0f, 208.0f, 26.0f}, 0.0f);
    const float w = clamp01(animate_from(app.anims, "np#swap", 0.0f, 1.0f, in.dt, 190.0f, 21.0f));
    if (!app.now_playing_prev_line.empty() && w < 1.0f)
      draw_text(dl, 0, 13.5f, -0.005f, 36.0f, y2 - 8.0f * w,
                fit_text_ellipsis(dl, 0, 13.5f, -0.005f, app.now_playing_prev_line, 176.0f),
                with_alpha(kTextMuted, s * (1.0f - w)));
    draw_text(dl, 0, 13.5f, -0.005f, 36.0f, y2 + 8.0f * (1.0f - w),
              fit_text_ellipsis(dl, 0, 13.5f, -0.005f, app.now_playing_line, 176.0f), with_alpha(kTextMuted, s * w));
    pop_clip(dl);
  } else {
    // Without a lyric, the second line shows the artist, or the source app when the artist is
    // empty.
    const std::string& who = view->artist.empty() ? view->source_app : view->artist;
    draw_text(dl, 0, 13.5f, -0.005f, 36.0f, y2, fit_text_ellipsis(dl, 0, 13.5f, -0.005f, who, 176.0f),
              with_alpha(kTextSecondary, s));
  }
  if (it.pressed) go_to_page(app, Page::Settings, true);
}

}  // namespace

std::string rank_badge_caption(std::size_t ranked_skills) {
  // Any count of 6 or more reads as all six placed; a count of 3 gives "3 of 6 skills placed".
  if (ranked_skills == 0) return "Play to get placed";
  if (ranked_skills >= 6) return "All six skills placed";
  return std::to_string(ranked_skills) + " of 6 skills placed";
}

// ---------------------------------------------------------------- [SECTION] sidebar

void draw_sidebar(App& app, DrawList& dl, const FrameInput& in) {
  const float H = in.view_size[1];
  fill_rounded_rect(dl, Rect{0.0f, 0.0f, kSidebarWidth, H}, 0.0f, kPanel);
  // A 1 px line at x 247 forms the panel's right border.
  fill_rounded_rect(dl, Rect{247.0f, 0.0f, 1.0f, H}, 0.0f, with_alpha(kWhite, 0.07f));
  draw_brand(dl);
  draw_search_box(app, dl, in);

  std::array<Rect, kPageCount> items;
  // The item rects are collected first so animate_flyout can test the pointer against them before
  // draw_page_items runs.
  for (std::size_t i = 0; i < kPageCount; ++i) items[i] = page_item_rect(i);
  animate_flyout(app, in, dl.mouse[0], dl.mouse[1], items);
  draw_page_items(app, dl, in);

  draw_quit(app, dl, in);
  draw_rank_badge(app, dl, in);
  const std::optional<std::string> version = staged_update_version();
  if (version) draw_update_banner(app, dl, in, *version);
  // The now-playing card needs the lyrics setting and is hidden on the Play page. It sits above
  // the update banner when one is shown, else above the rank badge.
  if (app.settings.lyrics && app.page != Page::Play) {
    const float above = version ? update_banner_rect(H).y : rank_badge_rect(H).y;
    draw_now_playing_card(app, dl, in, above);
  }
}

}  // namespace kavix
