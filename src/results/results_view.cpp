// The results view. For now the score and a line of keys.
#include "results/results_view.h"

#include <string>

#include "base/grouped_numbers.h"
#include "kit/colors.h"
#include "kit/text.h"

namespace kavix {

PageAction draw_results_view(Drill& d, DrawList& dl, AnimStore& anims, const FrameInput& in, float w, float h,
                             const Settings& settings, float dt) {
  (void)anims, (void)in, (void)w, (void)settings, (void)dt;
  draw_text(dl, 1, 64, -0.04f, 48, h / 2, format_int_grouped(d.score), kTextPrimary);
  draw_text(dl, 0, 18, -0.01f, 48, h / 2 + 48,
            std::to_string(d.hits) + " hits, " + std::to_string(d.misses) + " misses. Enter plays again, Escape goes back.",
            kTextMuted);
  return PageAction::None;
}

}  // namespace kavix
