#pragma once
// The results view: the finished branch of the drill page while the replay viewer is closed. Over
// the frozen scene: a veil with two glows, the drill's name, the score counting up, the personal-
// best pill (with a burst on a new best), the skill and overall rank chips (with a burst on a
// promotion), the tab strip (Summary, Stats, Aim) with its sliding highlight, the chosen tab's
// body sliding in sideways, and the action buttons with their key tags.
//
// The texts and colours of the pill and chips come from pure functions below (tested on their
// own). The keys that lead to the same actions are the run branch's (menu/run_branch.h).
//
// Frame by frame after the end of the run (results_time):
//   0 .. 0.35 s   cards rise in; no click on a button or a tab acts
//   0.25 .. 2.6 s the new-best burst (only on a new best)
// and after the run's analyses came in (analyses_clock; the same clock when they were in at once),
// what they bring:
//   0.05 s ..     the rank chips fade in
//   0.55 .. 3 s   the promotion burst (only when placed or ranked up)
// Main thread.
#include <optional>
#include <string>

#include "drill/run_state.h"
#include "input/frame_input.h"
#include "kit/anim_store.h"
#include "results/page_action.h"
#include "store/settings.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

// "Gold 42": the tier's name and the hundredths of a tier within it.
std::string rank_label(float level);
// The tier colour of a level.
Color tier_colour(float level);

struct ResultLabel {
  std::string text;
  Color colour;
  std::optional<Color> marker;  // the chip's diamond
  bool burst = false;           // the pill's new-best burst, or the chip's promotion burst
};

// "New PB  +{}", "Tied your PB", "{} off your PB" or "First run".
ResultLabel best_pill(const Drill& d);
// The skill-rank chip from the run's skill rank change (or its level when nothing changed).
ResultLabel skill_chip(const Drill& d);
// The overall-rank chip; none unless the overall rank was placed, went up or went down.
std::optional<ResultLabel> overall_chip(const Drill& d);

// w, h: the window's logical size. Answers the action of the button clicked this frame (Next,
// PlayAgain, Watch after opening the replay, Back) or ApplySens when the Summary tab's Apply was
// clicked; None in the first 0.35 s and otherwise.
PageAction draw_results_view(Drill& d, DrawList& dl, AnimStore& anims, const FrameInput& in, float w, float h,
                             const Settings& settings, float dt);

}  // namespace kavix
