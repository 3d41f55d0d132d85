#pragma once
// The Drills page: drawn by the menu frame into the content column while it is the current page.
// Main thread, inside a frame.
//
// The drill library as cards grouped by skill, narrowed by the filter chips and the typed search,
// ordered within each group by the sort chip, with one drill selected whose panel (drill_panel.h)
// stands right of the cards. The page's state lives in the App (drill_query, drill_filter,
// drill_sort, drills_scroll, selected_drill); the groups are rebuilt every frame.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "drill/drill_def.h"
#include "input/frame_input.h"
#include "menu/app.h"
#include "store/settings.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

// x, y: the content column's left edge and the page's top, logical px; w: the column's width.
void draw_drills_page(App& app, DrawList& dl, FrameInput in, float x, float y, float w);

// One skill's visible drills, in display order.
struct DrillGroup {
  std::string skill;                // the skill text of its first drill
  std::vector<std::size_t> drills;  // indices into the loaded drills
};

// The visible drills grouped and ordered as the page shows them: the filter, then the query
// (trimmed, lower-cased; found in the name, skill or description), groups by skill (ASCII case
// ignored) ordered Clicking .. Movement then other skills by first appearance, each group sorted
// by the sort chip keeping file order among equals.
std::vector<DrillGroup> visible_drill_groups(std::span<const DrillDef> drills, const Settings& settings,
                                             DrillFilter filter, DrillSort sort, std::string_view query);

// A card's place for the arrow keys: its list coordinate (top) and column.
struct CardSlot {
  std::size_t drill = 0;
  float y = 0;
  std::size_t column = 0;
};

// The card that Up (down = false) or Down selects from slot `from` of the display order: in the
// nearest row above or below, the card whose column is nearest; of two equally near, the first in
// display order. None at the top or bottom row.
std::optional<std::size_t> card_above_or_below(std::span<const CardSlot> slots, std::size_t from, bool down);

// Appends a typed text to the query: letters and digits of any script, spaces (not at the start)
// and "-", up to 24 characters. True when anything was appended.
bool type_into_drill_query(std::string& query, std::string_view typed);

}  // namespace kavix
