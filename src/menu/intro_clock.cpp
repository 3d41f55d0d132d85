/*
 * Steps the intro clock one frame, applying the skip and flagging crossed shot marks.
 */
#include "menu/intro_clock.h"


namespace kavix {

IntroStep step_intro_clock(float g, float dt, bool frozen, bool pressed) {
  IntroStep step;
  float c = frozen ? g : g + dt;
  if (c > 0.3f && c < kIntroMenuFrom && pressed) c = kIntroMenuFrom;
  step.t = c;
  if (g < kIntroMenuFrom) {
    // A mark counts when its time lies in (g, c]; skipping from 0.5 s sets all five.
    for (std::size_t k = 0; k < kIntroShotTimes.size(); ++k)
      if (kIntroShotTimes[k] > g && kIntroShotTimes[k] <= c) step.marks |= static_cast<std::uint8_t>(1u << k);
  }
  return step;
}

}  // namespace kavix
