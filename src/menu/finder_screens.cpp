// The sensitivity finder's screens. For now a plain line per phase: Enter goes on, Escape stops.
#include "menu/finder_screens.h"

#include <string>

#include "kit/colors.h"
#include "kit/text.h"
#include "menu/drill_start.h"
#include "menu/finder_flow.h"

namespace kavix {

void draw_finder_screens(App& app, DrawList& dl, const FrameInput& in) {
  const std::string line = app.finder.phase == FinderPhase::Intro     ? "Find my sens. Enter starts."
                           : app.finder.phase == FinderPhase::Results ? "Your sens is ready. Enter uses it."
                                                                      : "Next test run. Enter starts it.";
  draw_text(dl, 1, 32, -0.03f, 64, 96, line, kTextPrimary);
  for (const MenuKey& k : in.menu_keys) {
    if (k.code == MenuKeyCode::Escape) {
      leave_drill(app);
      return;
    }
    if (k.code != MenuKeyCode::Enter) continue;
    if (app.finder.phase == FinderPhase::Intro) start_finder_series(app);
    else if (app.finder.phase == FinderPhase::Results) use_finder_result(app);
    else start_finder_round(app);
    return;
  }
}

}  // namespace kavix
