#pragma once
// The four 12-second test drills the sensitivity finder plays, one per FinderDrillKind. Pure.
#include "drill/drill_def.h"
#include "finder/finder_state.h"

namespace kavix {

// The test drill of a kind, named "Sens test" (the caller renames it for the run).
DrillDef sens_test_drill(FinderDrillKind kind);

}  // namespace kavix
