#pragma once
// The start-up intro's drawing: a crosshair flicks across four orange targets and shoots them
// while five bars fill and status lines say what was loaded, a fifth target in the centre is
// shot with a bigger burst, the ring mark sweeps itself in with the word "Kavix" rising beside
// it, then the ring widens into an iris that opens onto the menu, and everything fades.
//
//   time (s)      what the intro shows
//   0             the background only
//   0.02          the crosshair fades in at the centre, its gap closing from 33 px to 7 px
//   0.15          the bottom block (bars, percentage, "Setting up") fades in
//   0.40 .. 1.62  flicks to P1..P4 and the centre; shots at kIntroShotTimes, each with a burst
//   1.66          the ring sweeps in; from 1.92 mark and word slide left, the letters rise
//   2.60          mark and word slide back, the ring closes and turns
//   2.84          the iris opens onto the menu (kIntroMenuFrom); dots, targets, bars fade out
//   3.09 .. 3.54  everything fades; from 3.54 nothing at all is drawn
//   3.64          the app frame stops calling draw_intro (kIntroLength)
//
// Every function here is pure: it reads its arguments, appends to the DrawList and keeps
// nothing. The clock, the skip, the hit sounds and building the IntroSummary are the app
// frame's. Main thread only (the kit's text style is per thread).
//
// Index: flick times | springs and smoothing | summary and aim points | drawing.
#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "menu/intro_clock.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

// ---------------------------------------------------------------- [SECTION] flick times

// The aim's five flicks (to P1..P4, then the centre), seconds into the intro; each starts 0.12 s
// before its shot in kIntroShotTimes.
inline constexpr std::array<float, 5> kIntroFlickTimes = {0.40f, 0.68f, 0.96f, 1.24f, 1.50f};

// ---------------------------------------------------------------- [SECTION] springs and smoothing

// A damped spring's step response, S(τ) = 1 − e^(−aτ) (cos ωτ + (a/ω) sin ωτ) for τ > 0, else 0:
// it rises from 0, overshoots a little and settles at 1. a/ω is kept as its own constant.
struct IntroSpring {
  float a;             // decay, 1/s
  float omega;         // angular frequency, rad/s
  float a_over_omega;  // the sine's weight
};

inline constexpr IntroSpring kSpringAim{22.68f, 14.649834f, 1.5481403f};     // the aim, point to point
inline constexpr IntroSpring kSpringPop{9.12f, 16.668102f, 0.5471529f};      // targets popping in
inline constexpr IntroSpring kSpringIris{5.98f, 2.5474691f, 2.3474278f};     // the iris
inline constexpr IntroSpring kSpringClose{9.8f, 9.998f, 0.98019606f};        // the crosshair's gap closing
inline constexpr IntroSpring kSpringBloom{10.5f, 9.260129f, 1.1338935f};     // its bloom after the last shot
inline constexpr IntroSpring kSpringShrink{9.6f, 12.8f, 0.75f};              // the centre target shrinking
inline constexpr IntroSpring kSpringSlide{10.66f, 7.4407253f, 1.432656f};    // mark and word sliding left
inline constexpr IntroSpring kSpringBack{11.18f, 6.6338224f, 1.685303f};     // and back
inline constexpr IntroSpring kSpringSweep{7.41f, 5.9449058f, 1.2464453f};    // the ring's sweep
inline constexpr IntroSpring kSpringCloseRing{9.35f, 5.7946095f, 1.6135687f};  // the ring closing
inline constexpr IntroSpring kSpringTurn{5.4f, 2.6153398f, 2.0647411f};      // the ring turning
inline constexpr IntroSpring kSpringLetter{11.7f, 9.386694f, 1.2464452f};    // the letters rising
inline constexpr IntroSpring kSpringFill{17.0f, 10.535654f, 1.6135685f};     // the bars filling

// S(τ) of the spring; 0 for τ ≤ 0.
float spring_rise(const IntroSpring& spring, float tau);
// The smoothstep 3x² − 2x³ of x clamped to 0..1 (NaN reads as 0).
float smooth(float x);

// ---------------------------------------------------------------- [SECTION] summary and aim points

// The first status line that shows the run history (its run count) starts to fade in here; the
// history must be in by then.
inline constexpr float kIntroHistoryShownAt = 0.86f;

// The figures the status lines show, built by the app frame every intro frame.
struct IntroSummary {
  std::optional<std::string> tier_name;  // the overall rank tier's name; absent when no skill has a rank
  Color tier_color;                      // that tier's colour (0xRRGGBB / 255, alpha 1)
  std::size_t drill_count = 0;           // loaded drills
  std::size_t run_count = 0;             // stored runs
  float cm360 = 0;                       // the player's cm/360
};

struct IntroPoint {
  float x = 0, y = 0;  // logical pixels
};
using IntroAimPoints = std::array<IntroPoint, 5>;  // P1..P4 and P5, the centre

// The five aim points of a w × h window, spread by s = min(h, 0.62 w) about its centre.
IntroAimPoints intro_aim_points(float w, float h);

// Where the aim is at t: start plus each flick k's step (P(k) − P(k−1)) × S_aim(t − flick_k),
// with P(0) = start. Each flick has nearly landed when its shot falls.
IntroPoint intro_aim_pos(float t, IntroPoint start, const IntroAimPoints& points);

// ---------------------------------------------------------------- [SECTION] drawing

// The whole intro at t seconds over a w × h logical window.
void draw_intro(DrawList& dl, float t, float w, float h, const IntroSummary& summary);

// A shot's burst at (x, y), tau seconds after the shot: a widening orange ring (radius to 65,
// or 141 when big, over 0.42 s or 0.55 s), seven light-orange spokes turned by angle (0.32 s)
// and a white X (0.24 s). Nothing before the shot.
void draw_intro_burst(DrawList& dl, float x, float y, float tau, float angle, bool big, float alpha);

// The intro's crosshair at (x, y): four arms (right, left, down, up) from gap to gap + len away
// from the centre, each a black 4.5 px stroke at 0.55 × alpha under an off-white 2.5 px one.
void draw_intro_crosshair(DrawList& dl, float x, float y, float gap, float len, float alpha);

}  // namespace kavix
