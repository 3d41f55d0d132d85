#pragma once
// The intro's clock over one frame: how far it moves, the skip, and which of the five shot marks
// it passes (each plays a hit sound). Pure.
//
//   0 .. 0.3 s     a press does nothing
//   0.3 .. 2.84 s  a press jumps the clock to 2.84 s; the marks not yet passed all play at once
//   2.84 .. 3.64   the menu runs under the fading intro and takes keys from its second frame on;
//                  no more marks
#include <array>
#include <cstdint>

namespace kavix {

inline constexpr float kIntroLength = 3.64f;    // seconds the intro lasts
inline constexpr float kIntroMenuFrom = 2.84f;  // the menu runs under the intro from here on

inline constexpr std::array<float, 5> kIntroShotTimes = {0.52f, 0.80f, 1.08f, 1.36f, 1.62f};
inline constexpr std::array<std::uint32_t, 5> kIntroStreakSteps = {2, 5, 8, 11, 14};  // their hit sounds' steps

struct IntroStep {
  float t = 0;                // the clock after the frame
  std::uint8_t marks = 0;     // bit k: shot mark k was passed in this frame
};

// g: the clock before the frame (below 3.64); frozen: the clock stands still (demo);
// pressed: a click or a menu key arrived this frame.
IntroStep step_intro_clock(float g, float dt, bool frozen, bool pressed);

}  // namespace kavix
