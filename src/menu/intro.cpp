#include "menu/intro.h"

namespace kavix {

void draw_intro(DrawList&, float, float, float, const IntroSummary&) {}

}  // namespace kavix
