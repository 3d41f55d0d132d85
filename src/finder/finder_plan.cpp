/*
 * Maps a run number to its drill kind and log offset, turns the centre and an offset into a
 * clamped test pair, and derives and resets the player's own pair.
 */
#include "finder/finder_plan.h"

#include <cmath>

#include "games/game_table.h"

namespace kavix {
namespace {

// NaN goes to lo.
float clamp_to(float v, float lo, float hi) { return std::fmin(std::fmax(v, lo), hi); }

}  // namespace

// Kinds cycle with the run number: run 5 is kind 1.
FinderDrillKind finder_run_kind(std::uint64_t n) { return static_cast<FinderDrillKind>(n % kFinderDrillKinds); }

float finder_run_offset(std::uint64_t n) {
  // Warm-ups and runs 12 on play at the centre.
  if (n < 4 || n >= 12) return 0.0f;
  const bool even = n % 2 == 0;
  // Runs 4..7 go +, −, +, −; runs 8..11 flip that.
  if (n < 8) return even ? kFinderOffset : -kFinderOffset;
  return even ? -kFinderOffset : kFinderOffset;
}

CmPair finder_test_pair(const FinderState& f, float offset) {
  // Centre ln 40 with offset 0.3 gives about 54 cm.
  const float h = clamp_to(std::exp(f.centre + offset), 6.0f, 220.0f);
  return {h, clamp_to(f.own_cm.v / f.own_cm.h * h, 6.0f, 260.0f)};
}

CmPair finder_own_cm(const Settings& settings) {
  const float cm = cm_per_360(settings.sens, game_row(settings.game).degrees_per_count, settings.dpi);
  const float h = clamp_to(cm, 8.0f, 150.0f);
  // Vertical divides by the multiplier: ymul 2 halves the vertical cm/360.
  return {h, clamp_to(h / clamp_to(settings.ymul, 0.3f, 3.0f), 8.0f, 200.0f)};
}

void begin_finder(FinderState& f, const Settings& settings) {
  const CmPair own = finder_own_cm(settings);
  f.phase = FinderPhase::Intro;
  f.runs.clear();
  f.runs.shrink_to_fit();  // a previous finder's list is released
  f.next_test = own;
  f.current_test = own;
  f.own_cm = own;
  // The centre is logarithmic, so each offset scales the pair by a factor.
  f.centre = std::log(own.h);
  f.clock = 0.0f;
}

}  // namespace kavix
