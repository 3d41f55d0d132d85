// The Drills page: header and its buttons, the search, the filter and sort chips, the grouped
// cards with their previews, keyboard movement and scrolling; the drill panel is drill_panel.cpp's.
//
// Sections:
//   [SECTION] visible drills
//   [SECTION] search and keys
//   [SECTION] header
//   [SECTION] cards
//   [SECTION] page
//
// One frame: header and buttons, typing, search box, chips, the visible groups, Random drill, the
// selection, the keys, the scroll, the groups and cards, the scroll thumb, the panel. Cards outside
// the list area are neither drawn nor animated, but the entrance count k still counts them.
#include "menu/pages/drills_page.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>

#include "base/ascii_case.h"
#include "base/count_text.h"
#include "base/grouped_numbers.h"
#include "base/utf8.h"
#include "base/white_space.h"
#include "drill/drills_file.h"
#include "kit/card_preview.h"
#include "kit/colors.h"
#include "kit/icons.h"
#include "kit/font_metrics.h"
#include "kit/labels.h"
#include "kit/profiler.h"
#include "kit/shapes.h"
#include "kit/skill_style.h"
#include "kit/text.h"
#include "kit/text_reveal.h"
#include "kit/text_wrap.h"
#include "kit/widget_behaviour.h"
#include "kit/widgets.h"
#include "menu/drill_start.h"
#include "menu/drills_editor.h"
#include "menu/navigation.h"
#include "menu/pages/text_cache.h"
#include "menu/pages/drill_facts.h"
#include "menu/pages/drill_panel.h"
#include "signature/rank_tier.h"
#include "store/favourites.h"
#include "store/run_queries.h"

namespace kavix {
namespace {

// The limit counts code points, not bytes, because type_into_drill_query measures the query with
// char_count.
constexpr std::size_t kMaxQueryChars = 24;
// The code casts DrillFilter straight to an index here, so the order must follow the enum. Index 0
// (All) and 1 (Starred) are handled by their own rules. Indices 2 and up are compared with a
// drill's skill text, ignoring ASCII case. The empty-list message also lower-cases these labels.
constexpr std::string_view kFilterLabels[] = {"All",      "Starred",  "Clicking",  "Tracking",
                                              "Switching", "Reaction", "Precision", "Movement"};
// The code casts DrillSort straight to an index here and back, so the order must follow the enum.
constexpr std::string_view kSortLabels[] = {"Usual", "Your best", "Unplayed", "Hardest"};

Color rgb_hex(std::uint32_t c) {
  return Color{static_cast<float>((c >> 16) & 0xff) / 255.0f, static_cast<float>((c >> 8) & 0xff) / 255.0f,
               static_cast<float>(c & 0xff) / 255.0f, 1.0f};
}
// Multiplies the colour's own alpha instead of replacing it. Alpha 0.5 with a = 0.4 gives 0.2.
Color alpha_times(const Color& c, float a) { return with_alpha(c, c.a * a); }

// ---------------------------------------------------------------- [SECTION] visible drills

std::string lower_text(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  // Decodes one code point at a time, lower-cases it through utf8proc and encodes it again. The
  // result's byte length can differ from the input's, so the reserve is only a hint.
  for (std::size_t pos = 0; pos < s.size();) {
    const char32_t c = next_utf8_char(s, pos);
    append_utf8(out, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c))));
  }
  return out;
}

// Accepts the Unicode letter categories (Lu, Ll, Lt, Lm, Lo) and number categories (Nd, Nl, No).
// Spaces, punctuation, symbols and combining marks all fall to false.
bool is_letter_or_digit(char32_t c) {
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT: case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO: case UTF8PROC_CATEGORY_ND: case UTF8PROC_CATEGORY_NL: case UTF8PROC_CATEGORY_NO:
      return true;
    default:
      return false;
  }
}

std::size_t char_count(std::string_view s) {
  std::size_t n = 0;
  // Each call to next_utf8_char advances pos past one code point, and the loop counts one per
  // step.
  for (std::size_t pos = 0; pos < s.size(); ++n) next_utf8_char(s, pos);
  return n;
}

}  // namespace

std::vector<DrillGroup> visible_drill_groups(std::span<const DrillDef> drills, const Settings& settings,
                                             DrillFilter filter, DrillSort sort, std::string_view query) {
  // Trimmed and lower-cased once per call. An empty result turns off text matching entirely.
  const std::string q = lower_text(trim_text(query));
  const std::size_t f = static_cast<std::size_t>(filter);
  std::vector<DrillGroup> groups;
  for (std::size_t i = 0; i < drills.size(); ++i) {
    const DrillDef& d = drills[i];
    // Starred matches drills whose name appears in the saved favourites, so two drills with the
    // same name share a star.
    if (filter == DrillFilter::Starred &&
        std::find(settings.favs.begin(), settings.favs.end(), d.name) == settings.favs.end())
      continue;
    // Only the skill chips (index 2 and up) narrow by skill. The bound check keeps an out-of-range
    // filter from indexing past the labels.
    if (f >= 2 && f < std::size(kFilterLabels) && !equal_ignoring_ascii_case(d.skill, kFilterLabels[f])) continue;
    // A plain substring test on the lower-cased name, skill and description. A drill is kept if
    // any one of them contains the query.
    if (!q.empty() && lower_text(d.name).find(q) == std::string::npos &&
        lower_text(d.skill).find(q) == std::string::npos && lower_text(d.desc).find(q) == std::string::npos)
      continue;
    // A linear search for a group with the same skill, ignoring ASCII case. "tracking" and
    // "Tracking" therefore share a group that keeps the first drill's spelling.
    auto g = std::find_if(groups.begin(), groups.end(),
                          [&](const DrillGroup& x) { return equal_ignoring_ascii_case(x.skill, d.skill); });
    // New groups go at the end, so before sorting the groups follow each skill's first appearance
    // in the file.
    if (g == groups.end()) g = groups.insert(groups.end(), DrillGroup{d.skill, {}});
    g->drills.push_back(i);
  }
  // stable_sort keeps first-appearance order among skills that skill_index ranks equally.
  std::stable_sort(groups.begin(), groups.end(), [](const DrillGroup& a, const DrillGroup& b) {
    return skill_index(a.skill) < skill_index(b.skill);
  });
  // Usual keeps file order inside each group and skips the stats lookup.
  if (sort == DrillSort::Usual) return groups;
  // The stats are indexed by drill index, like the indices stored in the groups.
  const std::vector<DrillStats> stats = drill_stats_all(settings, drills);
  auto key = [&](std::size_t i) -> std::int64_t {
    switch (sort) {
      case DrillSort::YourBest:
        // The rating times 1000, truncated, so 12.3456 gives 12345. Drills with no rating get -1
        // and sink below every rated drill.
        return stats[i].best_rating ? static_cast<std::int64_t>(*stats[i].best_rating * 1000.0f) : -1;
      // Unplayed drills get key 1 and played ones get 0, so the descending sort puts unplayed
      // drills first.
      case DrillSort::Unplayed: return stats[i].runs == 0 ? 1 : 0;
      case DrillSort::Hardest: return drills[i].level;
      default: return 0;
    }
  };
  for (DrillGroup& g : groups)
    std::stable_sort(g.drills.begin(), g.drills.end(), [&](std::size_t a, std::size_t b) { return key(a) > key(b); });
  return groups;
}

std::optional<std::size_t> card_above_or_below(std::span<const CardSlot> slots, std::size_t from, bool down) {
  // An index past the end yields none instead of reading out of range.
  if (from >= slots.size()) return std::nullopt;
  const CardSlot& cur = slots[from];
  std::optional<float> row;
  // The first pass finds the y of the nearest row strictly above or below. Rows from different
  // groups are different rows.
  for (const CardSlot& s : slots) {
    if (down ? s.y > cur.y : s.y < cur.y) {
      if (!row || (down ? s.y < *row : s.y > *row)) row = s.y;
    }
  }
  if (!row) return std::nullopt;
  std::optional<std::size_t> best;
  std::size_t best_gap = 0;
  for (std::size_t k = 0; k < slots.size(); ++k) {
    // Exact float equality works because cards in one row get their y from the same expression in
    // draw_drills_page.
    if (slots[k].y != *row) continue;
    // The column distance is computed without unsigned underflow.
    const std::size_t gap = slots[k].column > cur.column ? slots[k].column - cur.column : cur.column - slots[k].column;
    // A strict < keeps the earlier slot on a tie. From column 1, with columns 0 and 2 below, Down
    // picks column 0.
    if (!best || gap < best_gap) {
      best = k;
      best_gap = gap;
    }
  }
  return best;
}

bool type_into_drill_query(std::string& query, std::string_view typed) {
  bool appended = false;
  // The existing query already counts toward the 24-character limit.
  std::size_t count = char_count(query);
  for (std::size_t pos = 0; pos < typed.size();) {
    const char32_t c = next_utf8_char(typed, pos);
    // The check comes before appending, so whatever of the typed text is past the limit is
    // dropped.
    if (count >= kMaxQueryChars) break;
    // A space is refused only while the query is still empty, so a leading space is dropped but "
    // a b" typed into an empty query gives "ab" plus nothing. Wait: "a b" follows, since the query
    // is no longer empty after "a". Typing " ab-c!" into an empty query gives "ab-c".
    const bool ok = c == U'-' || (c == U' ' && !query.empty()) || (c != U' ' && is_letter_or_digit(c));
    // Refused characters do not count toward the limit.
    if (!ok) continue;
    append_utf8(query, c);
    ++count;
    appended = true;
  }
  return appended;
}

namespace {

// ---------------------------------------------------------------- [SECTION] search and keys

// The page takes typing only while nothing else does: no sensitivity or DPI entry, no text field.
bool page_takes_keys(const App& app) {
  // Overlays such as Playlists also take the keys away from the page.
  return app.typed_kind == TypedKind::None && app.text_field == TextFieldKind::None && !app.text_field_edit &&
         app.overlay == Overlay::None;
}

// The frame's typing in the order it arrived: text appends, each Backspace erases a character,
// Escape empties the query.
void type_search(App& app, const FrameInput& in) {
  // The query is edited in place in the App, so it persists across frames and pages.
  std::string& q = app.drill_query;
  walk_typing(
      in,
      [&](std::string_view text) {
        // The list jumps to the top only when something was actually appended. Refused characters
        // leave the scroll alone.
        if (type_into_drill_query(q, text)) app.drills_scroll = 0;
        return true;
      },
      [&](const MenuKey& k) {
        // utf8_char_start backs up to the start of the last code point, so Backspace removes a
        // whole multi-byte character and never leaves a partial one.
        if (k.code == MenuKeyCode::Backspace && !q.empty()) q.erase(utf8_char_start(q, q.size() - 1));
        else if (k.code == MenuKeyCode::Escape) q.clear();
        return true;
      });
}

// ---------------------------------------------------------------- [SECTION] header

// The header, its buttons and the search box. True when Random drill was clicked.
bool draw_header(App& app, DrawList& dl, const FrameInput& in, float x, float top, float w, float head) {
  const float dt = in.dt;
  std::vector<std::string> skills;
  skills.reserve(app.drills.size());
  // Skills are lower-cased with ASCII rules, then sorted and deduplicated to count distinct
  // skills. "Clicking", "clicking" and "Tracking" count as 2.
  for (const DrillDef& d : app.drills) skills.push_back(to_ascii_lower(d.skill));
  std::sort(skills.begin(), skills.end());
  const std::size_t skill_count = static_cast<std::size_t>(std::unique(skills.begin(), skills.end()) - skills.begin());

  draw_text_reveal(dl, app.anims, "tilewhead", 1, 40, -0.04f, x - 2, top + 44, "Drills", kTextPrimary, app.page_clock,
                   dt);
  draw_text(dl, 0, 15, -0.01f, x, top + 74,
            count_text(app.drills.size(), "drill", "drills") + " across " + count_text(skill_count, "skill", "skills") +
                ". Pick one to see how it plays.",
            with_alpha(kTextMuted, head));

  // The buttons are laid out right to left from the column's right edge, with 10 px between them:
  // Edit, then Playlists, then Random drill.
  const float R = x + w;
  if (button(dl, app.anims, "drills#edit", Rect{R - 132, top + 24, 132, 44}, "Edit drills", true, head, dt).clicked)
    open_drills_file(app);
  if (button(dl, app.anims, "drills#lists", Rect{R - 266, top + 24, 124, 44}, "Playlists", false, head, dt).clicked) {
    app.overlay = Overlay::Playlists;
    // Forgetting the "ov#" animations makes the overlay's springs start from their initial values
    // each time it opens.
    anim_forget_prefix(app.anims, "ov#");
  }
  const Rect rnd{R - 426, top + 24, 150, 44};
  // The leading spaces in the label leave room for the icon drawn over the button.
  const Response random = button(dl, app.anims, "drills#rnd", rnd, "      Random drill", true, head, dt);
  // The icon uses the button's lifted rect, so it moves with the button's hover lift.
  draw_icon(dl, Icon::Random, random.lifted.x + 26, random.lifted.y + random.lifted.h / 2, with_alpha(kTextPrimary, head));

  // Search box.
  const Rect box{rnd.x - 12 - 260, top + 24, 260, 44};
  const Interaction hit = interact(dl, app.anims, "drills#search", box);
  const bool has_query = !app.drill_query.empty();
  // The box brightens while hovered or while a query is present.
  const float focus = animate(app.anims, "drills#search", hit.hovered || has_query ? 1.0f : 0.0f, dt, 260.0f, 18.0f);
  fill_pill(dl, box, with_alpha(kWhite, (0.03f + 0.03f * focus) * head));
  stroke_pill(dl, box, with_alpha(kWhite, (0.07f + 0.05f * focus) * head));
  const float mid = box.y + box.h / 2;
  draw_icon(dl, Icon::Search, box.x + 24, mid, with_alpha(has_query ? kTextPrimary : kTextSecondary, head));
  // Centres the capitals on the box's middle: the baseline sits half a cap height below mid at
  // 14.5 px.
  const float base = mid + 0.5f * 14.5f * kit_font_metric(dl, 0).cap;
  if (has_query) {
    // The returned text width places the caret just after the query.
    const float qw = draw_text(dl, 0, 14.5f, 0, box.x + 44, base, app.drill_query, with_alpha(kTextPrimary, head));
    // The caret blinks with a 0.5 s period and shows for the first 0.3 s of each. At time 1.2 s,
    // fmod(2.4, 1) = 0.4, so the caret shows.
    if (std::fmod(in.time * 2.0f, 1.0f) < 0.6f)
      fill_rounded_rect(dl, Rect{box.x + 44 + qw + 1, mid - 9, 1.5f, 18}, 0, with_alpha(kAccent, head));
    draw_tag(dl, box.x + box.w - 46, mid, "ESC", with_alpha(kTextSecondary, head));
  } else {
    draw_text(dl, 0, 14.5f, 0, box.x + 44, base, "Type to search", with_alpha(kTextSecondary, head));
  }
  // The click is only reported here. The page starts the drill once the visible drills are known.
  return random.clicked;
}

// ---------------------------------------------------------------- [SECTION] cards

struct ListGeometry {
  // The list's own coordinates start at 0 for the first group's band. screen_y maps them to the
  // screen.
  float list_x = 0, list_w = 0;     // the card list's left edge and width
  float top = 0;                    // the page's top
  float view_h = 0;                 // H: the list's visible height
  float offset = 0;                 // the drawn scroll offset
  // Replaced by the page's layout every frame.
  std::size_t columns = 2;
  float card_w = 0, preview_h = 0, card_h = 0, pitch = 0;
  // List coordinate 0 sits 150 px below the page top, shifted up by the scroll offset.
  float screen_y(float list_y) const { return top + 150 + list_y - offset; }
  // The clip and hit area runs from 162 px below the top to 168 px below the top plus the visible
  // height.
  float area_top() const { return top + 162; }
  float area_bottom() const { return top + 168 + view_h; }
};

void draw_card(App& app, DrawList& dl, const FrameInput& in, const ListGeometry& g, std::size_t i, float list_y,
               std::size_t column, std::size_t k, const DrillStats& st, bool show_new, float head, bool mouse_in_list) {
  const float dt = in.dt;
  const DrillDef& d = app.drills[i];
  // The animation keys use the drill index, so a card's hover, selection and entrance springs
  // follow the drill when the list reorders.
  const std::string n = std::to_string(i);
  const Rect base{g.list_x + static_cast<float>(column) * (g.card_w + 16), g.screen_y(list_y), g.card_w, g.card_h};
  // Hover is ignored outside the list area, so a card cut off by the clip cannot react.
  const bool over = mouse_in_list && dl.mouse[0] >= base.x && dl.mouse[0] <= base.x + base.w &&
                    dl.mouse[1] >= base.y && dl.mouse[1] <= base.y + base.h;
  const float hover = animate(app.anims, "dr" + n, over ? 1.0f : 0.0f, dt, 260.0f, 18.0f);
  const float sel = animate(app.anims, "drs" + n, app.selected_drill == i ? 1.0f : 0.0f, dt, 300.0f, 26.0f);
  // Entrance is staggered by position: card k starts once page_clock passes min(k, 14) × 0.02 s.
  // Card 5 waits 0.1 s, and every card from the 14th on waits 0.28 s.
  const float enter = animate_from(app.anims, "drc" + n, 0.0f,
                                   app.page_clock > static_cast<float>(std::min<std::size_t>(k, 14)) * 0.02f ? 1.0f : 0.0f,
                                   dt, 150.0f, 15.0f);
  const float a = clamp01(clamp01(enter) * head);
  // The card lifts 3 px on hover and starts 18 px low, sliding up as it enters.
  const Rect r{base.x, base.y - 3 * hover + (1 - enter) * 18, base.w, base.h};
  const Color skill = skill_color(d.skill);

  // The selection glow is skipped once its spring has all but settled at 0.
  if (sel > 0.01f) {
    const float dia = 1.1f * r.w;
    push_disc(dl, r.x + r.w / 2, r.y + r.h / 2, dia / 2, with_alpha(kAccent, 0.1f * sel * a), 26);
    push_rounded_rect(dl, Rect{r.x - 3, r.y - 3, r.w + 6, r.h + 6}, 21, with_alpha(kAccent, sel * a), -2);
  }
  fill_rounded_rect(dl, r, 18, Color{0.047f, 0.051f, 0.063f, a});
  stroke_rounded_rect(dl, r, 18, with_alpha(kWhite, (0.07f + 0.05f * hover) * a));
  // The phase offset i × 0.37 keeps neighbouring previews out of step. Brightness runs from 0.82
  // up to 1.0 with hover or selection.
  profiled_card_preview(dl, [&] {
    draw_card_preview(dl, Rect{r.x + 8, r.y + 8, r.w - 16, g.preview_h}, drill_preview_kind(d),
                      static_cast<float>(i) * 0.37f + in.time, skill, (std::fmax(hover, sel) * 0.18f + 0.82f) * a);
  });

  // Star.
  const bool starred = std::find(app.settings.favs.begin(), app.settings.favs.end(), d.name) != app.settings.favs.end();
  // The star's centre is 32 px in from the right and 24 px down from the top, with a 16 px radius.
  const float scx = r.x + r.w - 48 + 16, scy = r.y + 8 + 16;
  const bool on_star = mouse_in_list && std::hypot(dl.mouse[0] - scx, dl.mouse[1] - scy) <= 16;
  // The star shows on hover, and always once starred.
  if (hover > 0.02f || starred) {
    const float sa = a * (starred ? 1.0f : hover);
    fill_circle(dl, scx, scy, 16, with_alpha(kBlack, (on_star ? 0.65f : 0.45f) * sa));
    draw_icon(dl, starred ? Icon::StarFilled : Icon::Star, scx, scy, with_alpha(starred ? kAccent : kTextPrimary, sa));
  }
  bool star_clicked = false;
  // A click toggles only while the star is showing. The favourites change marks the settings for
  // saving.
  if (on_star && dl.clicked && (hover > 0.02f || starred)) {
    toggle_favourite(app.settings, d.name);
    app.save_requested = true;
    star_clicked = true;
  }

  if (show_new) {
    const float tw = measure_text(dl, 3, 10.5f, 0.06f, "NEW");
    const Rect pill{r.x + 18, r.y + 18, tw + 16, 22};
    fill_pill(dl, pill, with_alpha(kBlack, 0.5f * a));
    stroke_pill(dl, pill, with_alpha(kAccent, 0.45f * a));
    draw_text(dl, 3, 10.5f, 0.06f, pill.x + 8, pill.y + 11 + 0.5f * 10.5f * kit_font_metric(dl, 3).cap, "NEW",
              with_alpha(kAccent, a));
  }

  // Texts.
  const float tx = r.x + 18, tw = r.w - 36;
  float ty = r.y + 8 + g.preview_h + 28;
  draw_text(dl, 3, 11.5f, 0.06f, tx, ty, upper_case(d.skill), alpha_times(skill, a));
  ty += 28;
  draw_text(dl, 1, 21, -0.03f, tx, ty, fit_text_cached(dl, 1, 21, -0.03f, d.name, tw), with_alpha(kTextPrimary, a));
  ty += 23;
  // The first sentence of the description gets a period. Without one, the line shows the length
  // rounded to whole seconds, so 59.6 gives "60 seconds".
  const std::string_view first = first_sentence(d.desc);
  std::string line;
  if (first.empty()) line = std::to_string(static_cast<long long>(std::lround(d.time))) + " seconds";
  else line = std::string(first) + ".";
  draw_text(dl, 0, 13.5f, -0.01f, tx, ty, fit_text_cached(dl, 0, 13.5f, -0.01f, line, tw), with_alpha(kTextMuted, a));

  // Bottom line.
  const float by = r.y + r.h - 20;
  // The returned width of "PB" places the best score after it.
  const float pw = draw_text(dl, 2, 11, 0.04f, tx, by, "PB", with_alpha(kTextSecondary, a));
  if (st.best) draw_text(dl, 3, 15.5f, 0, tx + pw + 8, by, format_int_grouped(*st.best), with_alpha(kTextPrimary, a));
  else draw_text(dl, 2, 15, 0, tx + pw + 8, by, "--", with_alpha(kTextSecondary, a));
  // A card with a best rating shows its rank tier. Otherwise it shows the drill's level bars.
  if (st.best_rating) {
    const RankTier& tier = kRankTiers[tier_of_level(*st.best_rating)];
    const Color tc = with_alpha(rgb_hex(tier.color), a);
    const float nw = draw_text_right(dl, 1, 13.5f, 0, r.x + r.w - 18, by, tier.name, tc);
    fill_diamond(dl, r.x + r.w - 18 - nw - 12, by - 5, 5.5f, tc);
  } else {
    draw_level_bars(dl, r.x + r.w - 48, by, d.level, skill, 0.8f * a);
  }

  // Selection comes after the star handling. A click inside the star's circle never selects the
  // card, whether or not the star is showing.
  if (over && dl.clicked && !star_clicked && !on_star) app.selected_drill = i;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] page

void draw_drills_page(App& app, DrawList& dl, FrameInput in, float x, float top, float w) {
  const float dt = in.dt;
  // A single fade spring for the header, bands and empty message, started from 0.
  const float head = clamp01(animate_from(app.anims, "tilehead", 0.0f, 1.0f, dt, 150.0f, 15.0f));

  // The palette's open-drill entry: that drill, selected and in view, with nothing hiding it.
  std::optional<std::size_t> reveal;
  // A valid reveal request selects the drill and clears the skill filter and the query, so the
  // drill is sure to be listed. The sort is kept.
  if (app.reveal_drill && *app.reveal_drill < app.drills.size()) {
    reveal = app.reveal_drill;
    app.selected_drill = reveal;
    app.drill_filter = DrillFilter::All;
    app.drill_query.clear();
  }
  // The request is used up this frame even when its index is out of range.
  app.reveal_drill.reset();

  const bool random_clicked = draw_header(app, dl, in, x, top, w, head);
  const bool keys = page_takes_keys(app);
  // Typing is applied before the groups are built, so this frame's list already reflects it.
  if (keys) type_search(app, in);

  // Chips.
  std::size_t filter = static_cast<std::size_t>(app.drill_filter);
  // A filter change forgets the scroll spring, so the offset snaps to the top instead of gliding.
  if (segmented_control(dl, app.anims, "filter", x, top + 112, kFilterLabels, filter, head, dt).changed) {
    app.drill_filter = static_cast<DrillFilter>(filter);
    app.drills_scroll = 0;
    anim_forget_prefix(app.anims, "drills#scroll");
  }
  float sort_w = 0;
  // The sort chips' total width right-aligns them 12 px inside the column.
  for (const float sw : segment_widths(dl, kSortLabels)) sort_w += sw;
  std::size_t sort = static_cast<std::size_t>(app.drill_sort);
  if (segmented_control(dl, app.anims, "sort", x + w - 12 - sort_w, top + 112, kSortLabels, sort, head, dt).changed) {
    app.drill_sort = static_cast<DrillSort>(sort);
    // Unlike a filter change, the scroll spring is kept here, so the list glides back to the top.
    app.drills_scroll = 0;
  }

  // The visible drills.
  const std::vector<DrillGroup> groups =
      visible_drill_groups(app.drills, app.settings, app.drill_filter, app.drill_sort, app.drill_query);
  // The groups flattened into display order. Random drill, the selection fallback and the slots
  // all use this order.
  std::vector<std::size_t> order;
  for (const DrillGroup& g : groups) order.insert(order.end(), g.drills.begin(), g.drills.end());

  // Random picks only among visible drills. The early return skips drawing the rest of the page
  // for this frame.
  if (random_clicked && !order.empty()) {
    start_drill(app, order[pick_index(app, order.size())]);
    return;
  }
  // If the selection is missing or filtered out, the first visible drill is selected. With nothing
  // visible, there is no selection.
  if (!app.selected_drill || std::find(order.begin(), order.end(), *app.selected_drill) == order.end())
    app.selected_drill = order.empty() ? std::nullopt : std::optional<std::size_t>(order.front());

  // Layout.
  ListGeometry g;
  g.top = top;
  // The panel takes 30% of the column, clamped to 360–460. A 1400-wide column gives 420.
  const float P = std::clamp(0.3f * w, 360.0f, 460.0f);
  g.list_x = x;
  g.list_w = w - P - 24;
  // Each column needs about 250 px plus a 16 px gap, with at least 2. With w = 1400, list_w = 956
  // and 972 / 266 = 3.65, which gives 3 columns. card_w is then 308, preview_h 185, card_h 321 and
  // pitch 337.
  g.columns = std::max<std::size_t>(2, static_cast<std::size_t>(std::floor((g.list_w + 16) / 266)));
  g.card_w = (g.list_w - static_cast<float>(g.columns - 1) * 16) / static_cast<float>(g.columns);
  g.preview_h = std::round(0.6f * g.card_w);
  g.card_h = g.preview_h + 136;
  g.pitch = g.card_h + 16;
  // The visible height runs from the list's top to 36 px above the window's bottom, and is never
  // negative.
  g.view_h = std::fmax(in.view_size[1] - 36 - (top + 168), 0.0f);

  // Card places in list coordinates.
  std::vector<CardSlot> slots;
  std::vector<float> band_tops;
  float content = 0;
  for (const DrillGroup& grp : groups) {
    // Each group has a 52 px band above its rows. Its row count is rounded up: 5 drills in 3
    // columns give 2 rows and add 52 + 2 × 337.
    band_tops.push_back(content);
    for (std::size_t k = 0; k < grp.drills.size(); ++k)
      slots.push_back(CardSlot{grp.drills[k], content + 52 + static_cast<float>(k / g.columns) * g.pitch, k % g.columns});
    const std::size_t rows = (grp.drills.size() + g.columns - 1) / g.columns;
    content += 52 + static_cast<float>(rows) * g.pitch;
  }
  // Padding below the last row.
  content += 8;

  // Arrow keys.
  auto slot_of = [&](std::size_t drill) -> std::optional<std::size_t> {
    for (std::size_t k = 0; k < slots.size(); ++k)
      if (slots[k].drill == drill) return k;
    return std::nullopt;
  };
  // Keeps an 18 px margin above the card. Scrolling up leaves the card 44 px below the top, and
  // scrolling down leaves 12 px below its bottom.
  auto scroll_into_view = [&](std::size_t k) {
    const float y = slots[k].y;
    if (y - 18 < app.drills_scroll) app.drills_scroll = std::fmax(y - 44, 0.0f);
    else if (y - 18 + g.card_h > app.drills_scroll + g.view_h) app.drills_scroll = y - 18 + g.card_h - g.view_h + 12;
  };
  if (keys && app.selected_drill) {
    // Keys are handled in arrival order, and the current slot is looked up again for each one, so
    // several presses in one frame chain.
    for (const MenuKey& key : in.menu_keys) {
      const std::optional<std::size_t> cur = slot_of(*app.selected_drill);
      if (!cur) break;
      std::optional<std::size_t> next;
      if (key.code == MenuKeyCode::Up) next = card_above_or_below(slots, *cur, false);
      else if (key.code == MenuKeyCode::Down) next = card_above_or_below(slots, *cur, true);
      else if (key.code == MenuKeyCode::Left && *cur > 0) next = *cur - 1;
      else if (key.code == MenuKeyCode::Right && *cur + 1 < slots.size()) next = *cur + 1;
      if (!next) continue;
      app.selected_drill = slots[*next].drill;
      scroll_into_view(*next);
    }
  }
  // A revealed drill is brought into view after the key handling.
  if (reveal)
    if (const std::optional<std::size_t> k = slot_of(*reveal)) scroll_into_view(*k);

  // Scrolling.
  const bool mouse_in_list = dl.mouse[0] >= g.list_x && dl.mouse[0] <= g.list_x + g.list_w &&
                             dl.mouse[1] >= g.area_top() && dl.mouse[1] <= g.area_bottom();
  // Each wheel unit scrolls 120 px, but only while the mouse is over the list.
  if (mouse_in_list && dl.wheel != 0) app.drills_scroll -= 120.0f * dl.wheel;
  const float max_scroll = std::fmax(content - g.view_h, 0.0f);
  // The clamp covers the wheel, keys and reveal alike.
  app.drills_scroll = std::clamp(app.drills_scroll, 0.0f, max_scroll);
  // The drawn offset springs toward the target scroll.
  g.offset = animate(app.anims, "drills#scroll", app.drills_scroll, dt, 170.0f, 26.0f);

  // Nothing visible.
  if (order.empty()) {
    std::string line;
    // The query message takes priority, then the Starred message, then the per-skill message.
    if (!trim_text(app.drill_query).empty())
      line = "Nothing matches \"" + std::string(trim_text(app.drill_query)) + "\". Press Esc to clear the search.";
    else if (app.drill_filter == DrillFilter::Starred)
      line = "Star a drill with the star on its card and it shows up here.";
    else
      line = "No " + to_ascii_lower(kFilterLabels[static_cast<std::size_t>(app.drill_filter)]) +
             " drills in drills.cfg yet.";
    draw_text(dl, 0, 16, 0, x, top + 168 + 44, line, with_alpha(kTextMuted, head));
  }

  // Groups and cards.
  const std::vector<DrillStats> stats = drill_stats_all(app.settings, app.drills);
  // NEW badges appear only once more than 7 drills have been played, and only on drills with no
  // runs.
  const std::size_t played =
      static_cast<std::size_t>(std::count_if(stats.begin(), stats.end(), [](const DrillStats& s) { return s.runs > 0; }));
  // The clip is 30 px wider on each side so the selection glow and outline are not cut off.
  const Rect area{g.list_x - 30, g.area_top(), g.list_w + 60, g.area_bottom() - g.area_top()};
  push_clip(dl, area, 0);
  // k walks the slots in the order they were built. The group loop visits them in the same order,
  // so slots[k] is the card for grp.drills[c].
  std::size_t k = 0;
  for (std::size_t gi = 0; gi < groups.size(); ++gi) {
    const DrillGroup& grp = groups[gi];
    const float band_y = g.screen_y(band_tops[gi]);
    // A band header is drawn only when it overlaps the list area.
    if (band_y + 52 >= area.y && band_y <= area.y + area.h) {
      const Color sc = skill_color(grp.skill);
      fill_circle(dl, x + 4, band_y + 36 - 5, 4, alpha_times(sc, head));
      const float sw = draw_text(dl, 1, 16, -0.015f, x + 18, band_y + 36, grp.skill, with_alpha(kTextPrimary, head));
      draw_text(dl, 0, 13.5f, 0, x + 18 + sw + 10, band_y + 36, count_text(grp.drills.size(), "drill", "drills"),
                with_alpha(kTextSecondary, head));
      // The skill's rank is the mean of up to 5 recent ratings, and appears only when at least 3
      // exist.
      const std::vector<float> ratings = recent_skill_ratings(app.settings, grp.skill, 5);
      if (ratings.size() >= 3) {
        float mean = 0;
        for (const float r : ratings) mean += r;
        mean /= static_cast<float>(ratings.size());
        const RankTier& tier = kRankTiers[tier_of_level(mean)];
        const Color tc = with_alpha(rgb_hex(tier.color), head);
        const float tw = draw_text_right(dl, 1, 13.5f, 0, g.list_x + g.list_w, band_y + 36, tier.name, tc);
        fill_diamond(dl, g.list_x + g.list_w - tw - 12, band_y + 36 - 5, 5, tc);
      }
    }
    for (std::size_t c = 0; c < grp.drills.size(); ++c, ++k) {
      const CardSlot& s = slots[k];
      const float sy = g.screen_y(s.y);
      // Culled cards skip draw_card entirely, so their springs do not advance and clicks cannot
      // reach them.
      if (sy + g.card_h < area.y || sy > area.y + area.h) continue;
      const std::size_t i = s.drill;
      // k + 1 makes the entrance order start at 1.
      draw_card(app, dl, in, g, i, s.y, s.column, k + 1, stats[i], played > 7 && stats[i].runs == 0, head,
                mouse_in_list);
    }
  }
  pop_clip(dl);

  // Scroll thumb.
  if (max_scroll > 0) {
    const float track = g.view_h - 22;
    // The track is view_h − 22. The thumb is track² / content, but at least 30 px. With a 600 px
    // track and 1800 of content, the thumb is 200 px and slides over 400 px.
    const float len = std::fmax(track * track / std::fmax(content, 1.0f), 30.0f);
    const float pos = std::clamp(g.offset / max_scroll, 0.0f, 1.0f) * (track - len);
    fill_rounded_rect(dl, Rect{g.list_x + g.list_w + 8, top + 168 + 11 + pos, 2, len}, 1, with_alpha(kWhite, 0.12f));
  }

  // The panel.
  if (app.selected_drill)
    draw_drill_panel(app, dl, in, *app.selected_drill, Rect{x + g.list_w + 24, top + 168, P, g.view_h},
                     stats[*app.selected_drill]);
}

}  // namespace kavix
