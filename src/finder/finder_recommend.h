#pragma once
// The finder's proposal from its finished runs. Three pieces of evidence meet in it:
//   - how well each run went: its score against the mean score of its kind, nudged by how clean
//     the aim was, averaged per offset (faster, middle, slower); a parabola through the three
//     means gives the shift of the centre, or the better end does when there is no peak;
//   - the flick correction: where the flicks landed, as a log cm/360 estimate beside the
//     player's own;
//   - the vertical factor: vertical flicks that land further past than horizontal ones ask
//     for a slower vertical turn.
// The horizontal result is three quarters the centre moved by the shift and one quarter the
// player's own corrected by the flicks. Also the game sensitivity and vertical multiplier the
// proposal comes to. Pure; main thread; nothing here changes the finder.
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "finder/finder_state.h"
#include "store/settings.h"

namespace kavix {

struct FinderResult {
  float h_cm = 0;             // recommended horizontal cm/360, 6..220
  float v_cm = 0;             // recommended vertical cm/360, 6..260
  float faster_weight = 0;    // mean run weight of the runs 0.3 below the centre; 0 with none
  float middle_weight = 0;    // ...at the centre
  float slower_weight = 0;    // ...0.3 above it
  float faster_cm = 0;        // exp(centre - 0.3)
  float middle_cm = 0;        // exp(centre)
  float slower_cm = 0;        // exp(centre + 0.3)
  float correction = 0;       // the flick correction, log units; 0 with a weight of 1 or less
  bool peak_found = false;    // the shift came from the parabola's peak
};

// The indices, from 4 up (warm-ups excluded), of the runs of that kind, in order.
std::vector<std::size_t> runs_of_kind(const FinderState& f, FinderDrillKind kind);

// Over the runs that have a horizontal error: each says ln(its test cm/360) + its bounded,
// bias-corrected error, weighted by its horizontal weight (at most 6); the answer is their
// weighted mean less ln_own_h. None when the weights add up to 1 or less.
std::optional<float> flick_correction(std::span<const FinderRun> runs, float ln_own_h);

// The proposal from the runs recorded so far; read every frame by the results screen.
FinderResult finder_recommend(const FinderState& f);

// The proposal in the player's game: the sensitivity giving h_cm at the player's DPI, to the
// nearest 0.001 and at most 99.999, and the vertical multiplier h_cm / v_cm within 0.3..3.
struct FinderProposal {
  float sens = 0;  // in the game's units, a multiple of 0.001, at most 99.999
  float ymul = 1;  // 0.3..3, not rounded
};
FinderProposal finder_proposal(const FinderResult& r, const Settings& settings);

}  // namespace kavix
