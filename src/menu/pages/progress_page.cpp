// The Progress page. For now only its header.
#include "menu/pages/progress_page.h"

#include "kit/colors.h"
#include "kit/text.h"

namespace kavix {

void draw_progress_page(App& app, DrawList& dl, float window_h, float dt, float x, float y, float w) {
  (void)app, (void)window_h, (void)dt, (void)w;
  draw_text(dl, 1, 44, -0.045f, x, y + 44, "Progress", kTextPrimary);
}

}  // namespace kavix
