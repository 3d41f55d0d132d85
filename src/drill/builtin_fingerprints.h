#pragma once
// The fingerprints of the built-in drills: the text form (fmt_drill_def) of each drill of the
// built-in drills text, in library order, as parse_drills reads it. is_builtin_drill compares a
// definition's text form with them.
//
// The list is built once per process on first use, under a one-time guard (any thread may be
// first), and never changes afterwards: the drills file on disk is never read for it, so
// editing or reloading the file changes which loaded drills match, never the list.
#include <string>
#include <vector>

#include "drill/drill_def.h"

namespace kavix {

// fmt_drill_def of each definition, in order.
std::vector<std::string> builtin_drill_fingerprints(const std::vector<DrillDef>& defs);

// The process-wide list: 64 entries, built on the first call.
const std::vector<std::string>& builtin_fingerprints();

}  // namespace kavix
