// Holding runs up against a signature: the match percentage, the verdicts and their order.
#include <gtest/gtest.h>

#include <cmath>

#include "signature/signature_match.h"
#include "store/feature_range.h"

namespace kavix {
namespace {

// A signature of `runs` runs whose every feature sits at the row's typical value with a spread
// of half the row's scale, measured `count` times.
Signature typical_signature(std::uint32_t runs, std::uint32_t count = 10) {
  Signature sig;
  sig.run_count = runs;
  for (std::size_t i = 0; i < kAimFeatureCount; ++i) {
    const FeatureRange& row = kFeatureRanges[i];
    const float s = 0.5f * row.scale * 1.2816f;  // q90 − q10 = 2.563 × half the scale
    sig.counts[i] = count;
    sig.quantiles[i] = {row.typical - s, row.typical - s / 2, row.typical, row.typical + s / 2, row.typical + s};
  }
  for (auto& skill : sig.skills) skill.medians.fill(std::nanf(""));
  return sig;
}

// A run whose features lie `sigmas` half-scales above the typical values (raw units).
AimFeatures run_at(float sigmas) {
  AimFeatures f;
  for (std::size_t i = 0; i < kAimFeatureCount; ++i) {
    const FeatureRange& row = kFeatureRanges[i];
    const float scaled = row.typical + sigmas * 0.5f * row.scale;
    f.*kAimFeatureMembers[i] = row.log ? std::exp(scaled) : scaled;
  }
  return f;
}

AimFeatures only(std::initializer_list<std::pair<std::size_t, float>> values) {
  AimFeatures f;
  for (auto [i, v] : values) f.*kAimFeatureMembers[i] = v;
  return f;
}

TEST(SignatureMatch, ScoresAndVerdicts) {
  const float nan = std::nanf("");
  AimFeatures scripted = run_at(0);
  scripted.restart_ms = 80;
  scripted.restart_spread_ms = 5;
  AimFeatures one_sign = run_at(0);
  one_sign.hand_shake_arcmin = 0.04f;
  Signature shaky = typical_signature(10);
  shaky.quantiles[7][2] = std::log(0.04f);  // this player's hand really is that still
  Signature thin = typical_signature(10, 2);
  thin.counts[0] = thin.counts[1] = thin.counts[2] = 3;
  Signature lead = typical_signature(10);
  lead.quantiles[8] = {-300, -200, -40, 100, 300};  // so wide the spread stops at 1.2 × 70 = 84

  const struct {
    const char* name;
    Signature sig;
    AimFeatures run;
    float score;  // NaN: not a number
    MatchVerdict verdict;
    std::uint64_t compared;
  } cases[] = {
      {"on every centre", typical_signature(10), run_at(0), 98.954f, MatchVerdict::Match, 11},
      {"3.5 sigma off everywhere", typical_signature(10), run_at(3.5f), 1, MatchVerdict::NoMatch, 11},
      {"1 sigma off", typical_signature(10), run_at(1), 96.267f, MatchVerdict::Match, 11},
      {"four runs", typical_signature(4), run_at(0), nan, MatchVerdict::NotEnough, 11},
      {"two signs of a script", typical_signature(10), scripted, 8, MatchVerdict::LooksScripted, 11},
      {"scripted, even with four runs", typical_signature(4), scripted, 8, MatchVerdict::LooksScripted, 11},
      {"one sign alone", shaky, one_sign, 98.954f, MatchVerdict::Match, 11},
      {"features measured once or twice", typical_signature(10, 2), run_at(0), nan, MatchVerdict::NotEnough, 0},
      {"three measured often enough", thin, run_at(0), 98.954f, MatchVerdict::Match, 3},
      {"no features", typical_signature(10), AimFeatures{}, nan, MatchVerdict::NotEnough, 0},
      {"nothing compared, scripted", typical_signature(10, 2), only({{0, 50}, {10, 0.01f}}), 0, MatchVerdict::LooksScripted, 0},
      {"lead 3 spreads behind", lead, only({{0, std::exp(5.52f)}, {1, std::exp(4.25f)}, {8, -280}}), 73.353f,
       MatchVerdict::Match, 3},
  };
  for (const auto& c : cases) {
    const SignatureMatch m = match_signature(c.sig, c.run, "Clicking");
    if (std::isnan(c.score)) EXPECT_TRUE(std::isnan(m.score)) << c.name;
    else if (c.verdict == MatchVerdict::LooksScripted) EXPECT_LE(m.score, c.score) << c.name;
    else EXPECT_NEAR(m.score, c.score, 0.01f) << c.name;
    EXPECT_EQ(m.verdict, c.verdict) << c.name;
    EXPECT_EQ(m.compared, c.compared) << c.name;
  }
}

TEST(SignatureMatch, SkillCentres) {
  Signature sig = typical_signature(10);
  SignatureSkill& tracking = sig.skills[*signature_skill_index("Tracking")];
  for (std::size_t i = 0; i < kAimFeatureCount; ++i)
    tracking.medians[i] = kFeatureRanges[i].typical + 0.5f * kFeatureRanges[i].scale;
  const AimFeatures run = run_at(1);  // on the Tracking medians

  tracking.runs = 3;
  EXPECT_NEAR(match_signature(sig, run, "Tracking").score, 98.954f, 0.01f);
  const float overall = match_signature(sig, run, "Tracking ").score;  // not one of the six: overall centres
  EXPECT_LT(overall, 98);
  EXPECT_EQ(match_signature(sig, run, "Dancing").score, overall);
  tracking.runs = 2;  // too few runs of the skill
  EXPECT_EQ(match_signature(sig, run, "Tracking").score, overall);
  tracking.runs = 3;
  tracking.medians[0] = std::nanf("");  // a missing median falls back for that feature only
  EXPECT_LT(match_signature(sig, run, "Tracking").score, 98.954f);
  EXPECT_GT(match_signature(sig, run, "Tracking").score, overall);

  Signature same = typical_signature(10);  // every run identical: the spread's floor keeps z finite
  for (auto& q : same.quantiles) q = {q[2], q[2], q[2], q[2], q[2]};
  const SignatureMatch m = match_signature(same, run_at(0.2f), "Clicking");
  EXPECT_TRUE(std::isfinite(m.score));
  EXPECT_EQ(m.verdict, MatchVerdict::Match);

  EXPECT_EQ(match_verdict_label(MatchVerdict::NotEnough), "not enough to go on");
  EXPECT_EQ(match_verdict_label(MatchVerdict::LooksScripted), "looks scripted");
}

}  // namespace
}  // namespace kavix
