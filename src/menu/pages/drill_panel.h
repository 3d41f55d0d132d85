#pragma once
// The Drills page's drill panel: the selected drill large, with its bot-played preview, a star
// (with a toast and Undo), skill, level, length, name and description, how it plays, a chart of
// the player's last scores, Best / Runs / Skill rank, and "Play {}" that starts it.
//
// A change of drill restarts the panel's "dpanel#" springs, so its content fades and slides in
// again, and the preview slot rebuilds its run for the new drill. Main thread, inside a frame.
#include <cstddef>

#include "input/frame_input.h"
#include "menu/app.h"
#include "menu/pages/drill_facts.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

// drill: index of the selected drill; rect: the panel's place right of the cards; stats: the
// drill's numbers (drill_facts.h).
void draw_drill_panel(App& app, DrawList& dl, const FrameInput& in, std::size_t drill, const Rect& rect,
                      const DrillStats& stats);

}  // namespace kavix
