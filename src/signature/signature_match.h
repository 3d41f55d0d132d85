#pragma once
// Holding one run up against a signature: how far each of the run's aim features lies from where
// the signature's owner usually is, in the owner's own spread, turned into a match percentage,
// and a verdict.
//
// Per feature i with row i of kFeatureRanges, skipped when the run's value is not finite or the
// signature measured the feature in fewer than 3 runs:
//   x      the run's value on the feature's scale (scaled_feature_value)
//   centre the median of the run's skill in the signature when the skill is one of the six and
//          has 3 or more runs with a finite median; else the signature's 0.5 quantile
//   sigma  (q90 − q10) / 2.563, kept within 0.2 .. 1.2 × the row's scale
//   sum   += min(((x − centre) / sigma)², 9)   (NaN counts as 9)
// score = 100 / (1 + e^(1.3 (sum / compared − 3.5))), within 1..99; 0 with nothing compared.
//
// Two or more signs of a script (restart < 90 ms, its spread < 8 ms, hand shake < 0.05 arcmin,
// flick-shape spread < 0.02, on the raw values) make the run "looks scripted" with a score of at
// most 8, before anything else. Otherwise fewer than 3 compared features or a signature of fewer
// than 5 runs is "not enough to go on" (score NaN); else 60 or more is a match.
//
// The result is only shown; nothing here bans or reports anyone. The code behind a signature is
// a check against typos, not proof against tampering, and the match is a likeness, not a proof.
// Pure, in 32-bit floats, no allocation.
#include <cstdint>
#include <string_view>

#include "signature/signature.h"
#include "store/aim_features.h"

namespace kavix {

enum class MatchVerdict : std::uint8_t {
  Match = 0,
  NoMatch = 1,
  LooksScripted = 2,
  NotEnough = 3,
};

struct SignatureMatch {
  std::uint64_t compared = 0;                 // features that took part, 0..11
  float score = 0;                            // 1..99; at most 8 when scripted; NaN when not enough
  MatchVerdict verdict = MatchVerdict::NotEnough;
};

SignatureMatch match_signature(const Signature& sig, const AimFeatures& run, std::string_view skill);

// "match", "no match", "looks scripted", "not enough to go on".
std::string_view match_verdict_label(MatchVerdict verdict);

}  // namespace kavix
