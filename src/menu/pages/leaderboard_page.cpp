// The Leaderboard page. For now only its header.
#include "menu/pages/leaderboard_page.h"

#include "kit/colors.h"
#include "kit/text.h"

namespace kavix {

void draw_leaderboard_page(App& app, DrawList& dl, FrameInput in, float x, float y, float w) {
  (void)app, (void)in, (void)w;
  draw_text(dl, 1, 44, -0.045f, x, y + 44, "Leaderboard", kTextPrimary);
}

}  // namespace kavix
