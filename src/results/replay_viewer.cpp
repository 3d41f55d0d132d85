// The replay viewer. For now a line saying how to close it.
#include "results/replay_viewer.h"

#include "kit/colors.h"
#include "kit/text.h"

namespace kavix {

PageAction draw_replay_viewer(Drill& d, DrawList& dl, AnimStore& anims, const FrameInput& in, float w, float h,
                              const Settings& settings, float dt) {
  (void)d, (void)anims, (void)in, (void)w, (void)settings, (void)dt;
  draw_text(dl, 1, 24, -0.02f, 48, h / 2, "Watching it back. Escape returns to the results.", kTextPrimary);
  return PageAction::None;
}

}  // namespace kavix
