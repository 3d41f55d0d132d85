#pragma once
// The finder's series plan: sixteen 12-second test runs, run i of kind i mod 4. Runs 0 to 3 are
// warm-ups at the player's own sensitivity; after them each kind is played once 0.3 above,
// once 0.3 below and once at the centre, in log cm/360:
//
//   run     0-3   4    5    6    7    8    9    10   11   12-15
//   offset  0     +.3  -.3  +.3  -.3  -.3  +.3  -.3  +.3  0
//
// A positive offset is a larger cm/360, a slower sensitivity. Also here: the test pair of an
// offset, and a fresh finder around the player's own cm/360. Pure; main thread.
#include <cstddef>
#include <cstdint>

#include "finder/finder_state.h"
#include "store/settings.h"

namespace kavix {

inline constexpr std::size_t kFinderRunCount = 16;
inline constexpr std::size_t kFinderWarmups = 4;
inline constexpr float kFinderRunSeconds = 12.0f;
inline constexpr float kFinderOffset = 0.3f;  // log cm/360 between the centre and either end

// The kind of run n: n mod 4.
FinderDrillKind finder_run_kind(std::uint64_t n);
// The log offset of run n from the centre: -0.3, 0 or +0.3 (0 for n past the series).
float finder_run_offset(std::uint64_t n);

// The pair played at offset o: horizontal clamp(exp(centre + o), 6, 220), vertical in the
// player's own proportion, clamp(own v / own h x horizontal, 6, 260).
CmPair finder_test_pair(const FinderState& f, float offset);

// The player's own pair from the game, sensitivity, DPI and vertical multiplier: horizontal
// cm/360 within 8..150, vertical = horizontal / (multiplier within 0.3..3), within 8..200.
CmPair finder_own_cm(const Settings& settings);

// A fresh finder showing its introduction: no runs, the next, current and own pair all the
// player's own, centred on it, the screen clock at 0. run_index is left as it was; the
// introduction's start sets it.
void begin_finder(FinderState& f, const Settings& settings);

}  // namespace kavix
