#pragma once
// The command palette's entries and how a query picks them: the fixed list of pages and quick
// actions followed by every loaded drill, the fuzzy match score of a query against an entry, and
// the ranked list of at most nine entries the palette shows. The same PaletteAction record is
// what the sidebar flyouts hand to run_palette_action (palette_actions.h).
//
//   score  rule (first that applies; the candidate is lower-cased, the query arrives lower-case)
//   1      empty query
//   4      the candidate begins with the query
//   3      a word of the candidate begins with it (words: runs of letters and digits, any script)
//   2      the query's characters, white space skipped, occur in order in the candidate
//   0      nothing: the entry is left out
//
// A drill entry also matches through its skill, weaker: a skill scoring 4 counts 2, 3 counts 1.
// Equal scores keep the list's own order. Rebuilt from the application state every frame the
// palette shows, so it always reflects the loaded drills and the sound and fullscreen state.
// Main thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "menu/app.h"

namespace kavix {

enum class PaletteActionKind : std::uint8_t {
  GoToPage = 0,
  OpenDrill = 1,
  PlayTodaysDrill = 2,
  PlayRandomDrill = 3,
  FindMySens = 4,
  EditCrosshair = 5,
  OpenOverlay = 6,
  ExportRuns = 7,
  ToggleFullscreen = 8,
  ToggleSound = 9,
};

struct PaletteAction {
  PaletteActionKind action_kind = PaletteActionKind::GoToPage;
  std::uint8_t target = 0;        // the Page for GoToPage, the Overlay for OpenOverlay, else 0
  std::uint64_t drill_index = 0;  // OpenDrill: index into the loaded drills, else 0
  bool operator==(const PaletteAction&) const = default;
};

struct PaletteItem {
  std::string label;              // shown and matched
  std::string tag;                // "Page", "Action", or the drill's skill as written
  PaletteAction action;
  std::string_view shortcut;      // "CTRL 1".."CTRL 6" for the pages, else empty
  std::uint8_t score = 0;         // set by filter_palette_item, 1..4
};

inline constexpr std::size_t kPaletteMaxRows = 9;

// Every candidate in list order: six pages, the quick actions, then each loaded drill.
std::vector<PaletteItem> palette_candidates(const App& app);

// The match score 0..4 of query (expected lower-case) against text.
std::uint8_t palette_match_score(std::string_view text, std::string_view query);
// The item with its score, or false (and the item untouched) when it scores 0.
bool filter_palette_item(PaletteItem& item, std::string_view query);
// Removes the OpenDrill entries, keeping the order of the rest.
void drop_drill_items(std::vector<PaletteItem>& items);
// At most nine entries, best first; query is the palette's text trimmed and lower-cased.
std::vector<PaletteItem> palette_items(const App& app, std::string_view query);

// The palette's query as matched: trimmed of white space and lower-cased.
std::string palette_query_key(std::string_view typed);

}  // namespace kavix
