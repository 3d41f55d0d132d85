// The drill page. For now a plain form: the drill's name, the countdown, the score and the clock
// with a dot for the crosshair; the finished branch hands over to the results view or the replay
// viewer.
#include "results/drill_page.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/grouped_numbers.h"
#include "kit/colors.h"
#include "kit/shapes.h"
#include "kit/text.h"
#include "results/replay_viewer.h"
#include "results/results_view.h"

namespace kavix {

PageAction drill_page(Drill& d, DrawList& dl, AnimStore& anims, const FrameInput& in, float w, float h,
                      const Settings& settings, float dt) {
  fill_rounded_rect(dl, Rect{-4, -4, w + 8, h + 8}, 0, kBackground);
  if (d.phase == RunPhase::Finished) {
    if (d.replay_view) return draw_replay_viewer(d, dl, anims, in, w, h, settings, dt);
    return draw_results_view(d, dl, anims, in, w, h, settings, dt);
  }
  draw_text(dl, 1, 28, -0.02f, 48, 72, d.def.name, kTextPrimary);
  if (d.phase == RunPhase::Countdown) {
    draw_text(dl, 1, 96, -0.04f, w / 2 - 24, h / 2 + 32, std::to_string(3 - static_cast<int>(d.clock)), kTextPrimary);
  } else {
    const int left = std::max(0, static_cast<int>(std::ceil(d.def.time - d.clock)));
    draw_text(dl, 2, 22, 0, 48, 112, "Score " + format_int_grouped(d.score) + "   " + std::to_string(left) + " s",
              kTextMuted);
    fill_circle(dl, w / 2, h / 2, 3, kTextPrimary);
  }
  return PageAction::None;
}

}  // namespace kavix
