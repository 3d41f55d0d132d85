#pragma once
// Plain-language description lines of a drill, shown on the Drills page's drill panel: how long
// it runs, what to do, how many targets and how big they look, where they appear and how they
// move, what else sets it apart, and how it scores.
//
// The lines come from the definition's fields alone, so an edited drill is described as it now
// is; its own desc text is not among them. Key names ("A and D", "Space", "Ctrl") are fixed
// texts, not the player's bindings. This module draws nothing.
#include <string>
#include <vector>

#include "drill/drill_def.h"

namespace kavix {

// The lines in display order; always at least the time, mode, count, size, spawn and scoring
// lines, each one or two sentences ending in a full stop.
std::vector<std::string> describe_drill(const DrillDef& def);

}  // namespace kavix
