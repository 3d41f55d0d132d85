/*
 * Builds the palette's candidate entries from the application state, scores each one against the
 * query, and returns the best nine. Matching works on Unicode code points through utf8proc. A
 * candidate is lower-cased one code point at a time, and a word is a run of letters or numbers in
 * any script. palette_items chains the steps: build the candidates, keep those that score, drop
 * the drills when the query is empty, sort stably by score, then cut to nine.
 */
#include "menu/palette_items.h"

#include <utf8proc.h>

#include <algorithm>

#include "base/text_values.h"
#include "base/utf8.h"
#include "menu/drill_start.h"

namespace kavix {
namespace {

// ---------------------------------------------------------------- [SECTION] character classes

bool is_word_char(char32_t c) {
  // An ASCII fast path; ASCII punctuation and spaces end a word.
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  // Other code points count by Unicode general category: letters (Lu, Ll, Lt, Lm, Lo) and numbers
  // (Nd, Nl, No) are word characters, and marks and punctuation split words.
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO: return true;
    default: return false;
  }
}

bool is_white_space(char32_t c) {
  // The code points of Unicode's White_Space property, used to skip spaces inside a query.
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string lower_case(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = next_utf8_char(text, at);
    // ASCII is lowered by arithmetic, everything else by utf8proc's one-to-one mapping, so the
    // byte length can change and the reserve is only a hint.
    if (c < 0x80) {
      out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : static_cast<char>(c));
    } else {
      append_utf8(out, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c))));
    }
  }
  return out;
}

// ---------------------------------------------------------------- [SECTION] the three matching rules

bool word_starts_with(std::string_view text, std::string_view query) {
  std::size_t word_start = 0;
  bool in_word = false;
  // Runs one step past the end so that a word reaching the end of the text is still tested.
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t here = at;
    const bool word_char = at < text.size() && is_word_char(next_utf8_char(text, at));
    if (word_char && !in_word) word_start = here;
    if (!word_char && in_word) {
      const std::string_view word = text.substr(word_start, here - word_start);
      if (word.size() >= query.size() && word.starts_with(query)) return true;
    }
    in_word = word_char;
    // At the end next_utf8_char is not called, so at does not advance and this break ends the
    // loop.
    if (here == text.size()) break;
  }
  return false;
}

bool holds_in_order(std::string_view text, std::string_view query) {
  std::size_t t = 0;
  for (std::size_t q = 0; q < query.size();) {
    const char32_t want = next_utf8_char(query, q);
    // Because spaces are skipped, "ed cr" matches "edit my crosshair": e and d from "edit", then c
    // and r from "crosshair".
    if (is_white_space(want)) continue;
    // A greedy scan: each query character takes the first equal code point after the previous
    // match, and running out of text fails.
    for (;;) {
      if (t >= text.size()) return false;
      if (next_utf8_char(text, t) == want) break;
    }
  }
  return true;
}

// ---------------------------------------------------------------- [SECTION] the candidates

constexpr std::string_view kPageLabels[kPageCount] = {"Play", "Drills", "Progress", "Leaderboard", "Signature",
                                                      "Settings"};
constexpr std::string_view kPageShortcuts[kPageCount] = {"CTRL 1", "CTRL 2", "CTRL 3", "CTRL 4", "CTRL 5", "CTRL 6"};

PaletteItem action_item(std::string label, PaletteActionKind kind, std::uint8_t target = 0) {
  // Quick actions carry a target only for overlays, and drill_index is always 0.
  return PaletteItem{.label = std::move(label), .tag = "Action", .action = {kind, target, 0}, .shortcut = {}};
}

}  // namespace

std::vector<PaletteItem> palette_candidates(const App& app) {
  std::vector<PaletteItem> items;
  // The fixed part is 17 entries: six pages and eleven quick actions.
  items.reserve(17 + app.drills.size());
  for (std::size_t p = 0; p < kPageCount; ++p)
    items.push_back(PaletteItem{.label = std::string(kPageLabels[p]),
                                .tag = "Page",
                                .action = {PaletteActionKind::GoToPage, static_cast<std::uint8_t>(p), 0},
                                .shortcut = kPageShortcuts[p]});
  // Today's drill appears only when drills are loaded, with its name in the label.
  if (!app.drills.empty())
    items.push_back(action_item("Play today's drill (" + app.drills[daily_drill_index(app)].name + ")",
                                PaletteActionKind::PlayTodaysDrill));
  items.push_back(action_item("Play a random drill", PaletteActionKind::PlayRandomDrill));
  items.push_back(action_item("Find my sens", PaletteActionKind::FindMySens));
  items.push_back(action_item("Edit my crosshair", PaletteActionKind::EditCrosshair));
  items.push_back(action_item("Change my FOV", PaletteActionKind::OpenOverlay,
                              static_cast<std::uint8_t>(Overlay::FieldOfView)));
  items.push_back(
      action_item("Change my keys", PaletteActionKind::OpenOverlay, static_cast<std::uint8_t>(Overlay::Controls)));
  items.push_back(action_item("Drill look and sounds", PaletteActionKind::OpenOverlay,
                              static_cast<std::uint8_t>(Overlay::Customize)));
  items.push_back(
      action_item("Playlists", PaletteActionKind::OpenOverlay, static_cast<std::uint8_t>(Overlay::Playlists)));
  items.push_back(action_item("Export my runs", PaletteActionKind::ExportRuns));
  // These labels follow the current fullscreen and sound state, so the entries name the action
  // that a run would take.
  items.push_back(action_item(app.is_fullscreen ? "Leave fullscreen" : "Go fullscreen",
                              PaletteActionKind::ToggleFullscreen));
  items.push_back(action_item(app.settings.sound ? "Turn sound off" : "Turn sound on", PaletteActionKind::ToggleSound));
  for (std::size_t i = 0; i < app.drills.size(); ++i)
    items.push_back(PaletteItem{.label = app.drills[i].name,
                                .tag = app.drills[i].skill,
                                .action = {PaletteActionKind::OpenDrill, 0, i},
                                .shortcut = {}});
  return items;
}

std::uint8_t palette_match_score(std::string_view text, std::string_view query) {
  // An empty query gives every entry 1, so all of them pass the filter.
  if (query.empty()) return 1;
  // Only the text is lowered, because the query already comes lowered from palette_query_key. For
  // "Play a random drill", the query "play" scores 4, "ran" scores 3, and "rdm" scores 2.
  const std::string lower = lower_case(text);
  if (std::string_view(lower).starts_with(query)) return 4;
  if (word_starts_with(lower, query)) return 3;
  if (holds_in_order(lower, query)) return 2;
  return 0;
}

bool filter_palette_item(PaletteItem& item, std::string_view query) {
  std::uint8_t score = palette_match_score(item.label, query);
  if (item.action.action_kind == PaletteActionKind::OpenDrill) {
    const std::uint8_t skill = palette_match_score(item.tag, query);
    // Only drill entries match through their tag. For a drill named "Gridshot" with skill
    // "Tracking", the query "track" gives the label 0 and the skill 4, so the entry is kept with a
    // score of 2.
    const std::uint8_t through_skill = skill == 4 ? 2 : skill == 3 ? 1 : 0;
    score = std::max(score, through_skill);
  }
  if (score == 0) return false;
  item.score = score;
  return true;
}

void drop_drill_items(std::vector<PaletteItem>& items) {
  std::erase_if(items, [](const PaletteItem& it) { return it.action.action_kind == PaletteActionKind::OpenDrill; });
}

std::vector<PaletteItem> palette_items(const App& app, std::string_view query) {
  std::vector<PaletteItem> items = palette_candidates(app);
  // The predicate also writes each surviving item's score as it filters.
  std::erase_if(items, [&](PaletteItem& it) { return !filter_palette_item(it, query); });
  // With no query, every drill would score 1 and swamp the list, so only pages and actions remain.
  if (query.empty()) drop_drill_items(items);
  // A stable sort keeps the candidate order among equal scores: pages, then actions, then drills.
  // An empty query therefore shows the six pages and the first three actions.
  std::stable_sort(items.begin(), items.end(), [](const PaletteItem& a, const PaletteItem& b) { return a.score > b.score; });
  if (items.size() > kPaletteMaxRows) items.resize(kPaletteMaxRows);
  return items;
}

std::string palette_query_key(std::string_view typed) { return lower_case(trim_text(typed)); }

}  // namespace kavix
