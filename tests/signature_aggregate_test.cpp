#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "signature/feature_range.h"
#include "signature/signature.h"
#include "signature/signature_code.h"

using namespace kavix;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

RunRecord run(std::string skill, std::initializer_list<std::pair<std::size_t, float>> features) {
  RunRecord r;
  r.drill = "Voduderu";
  r.skill = std::move(skill);
  for (const auto& [index, value] : features) r.features.*kAimFeatureMembers[index] = value;
  return r;
}

// Half a quantisation step of a quantile and of a median on feature i's scale.
float quantile_step(std::size_t i) { return (kFeatureRanges[i].high - kFeatureRanges[i].low) / 8190.0f * 1.001f; }
float median_step(std::size_t i) { return (kFeatureRanges[i].high - kFeatureRanges[i].low) / 2044.0f * 1.001f; }

}  // namespace

TEST(SignatureAggregate, EmptyHistory) {
  const Signature s = aggregate_signature({});
  EXPECT_EQ(s.run_count, 0u);
  for (std::size_t i = 0; i < kAimFeatureCount; ++i) {
    EXPECT_EQ(s.counts[i], 0u);
    for (float q : s.quantiles[i]) EXPECT_TRUE(std::isnan(q));
  }
  for (const SignatureSkill& skill : s.skills) {
    EXPECT_EQ(skill.runs, 0u);
    for (float m : skill.medians) EXPECT_TRUE(std::isnan(m));
  }
}

TEST(SignatureAggregate, WhichRunsCount) {
  const std::vector<RunRecord> runs = {
      run("Clicking", {}),                      // every feature missing: not counted
      run("Clicking", {{2, 0.4f}}),             // one feature: one run, one value
      run("clicking", {{2, 0.6f}}),             // not a built-in skill's exact name
      run("Sniping", {{3, 0.9f}}),              // a custom skill
      run("Reaction", {{0, 10.0f}, {8, -350.0f}}),  // below the scale: clamped
      run("Reaction", {{0, kNaN}, {9, 0.5f}}),
  };
  const Signature s = aggregate_signature(runs);
  EXPECT_EQ(s.run_count, 5u);
  EXPECT_EQ(s.skills[0].runs, 1u);  // Clicking
  EXPECT_EQ(s.skills[3].runs, 2u);  // Reaction
  EXPECT_EQ(s.skills[1].runs + s.skills[2].runs + s.skills[4].runs + s.skills[5].runs, 0u);
  const std::uint32_t counts[] = {1, 0, 2, 1, 0, 0, 0, 0, 1, 1, 0};
  for (std::size_t i = 0; i < kAimFeatureCount; ++i) EXPECT_EQ(s.counts[i], counts[i]) << i;

  // Restart 10 ms is ln 20 on the scale's floor; a lead of -350 ms is -300.
  for (float q : s.quantiles[0]) EXPECT_EQ(q, 2.996f);
  for (float q : s.quantiles[8]) EXPECT_EQ(q, -300.0f);
  EXPECT_EQ(s.skills[3].medians[0], 2.996f);
  // Off-target distance is on a log scale: ln 0.5.
  EXPECT_NEAR(s.quantiles[9][2], std::log(0.5f), quantile_step(9));
  EXPECT_NEAR(s.skills[3].medians[9], std::log(0.5f), median_step(9));
  // Lower-case "clicking" adds to the quantiles but not to Clicking's median.
  EXPECT_NEAR(s.quantiles[2][2], 0.5f, quantile_step(2));
  EXPECT_NEAR(s.skills[0].medians[2], 0.4f, median_step(2));
  EXPECT_TRUE(std::isnan(s.skills[0].medians[3]));
}

TEST(SignatureAggregate, QuantilesAndMedians) {
  struct Case {
    std::vector<float> values;  // straightness, all Precision runs
    std::array<float, 5> quantiles;
    float median;
  };
  const Case cases[] = {
      {{0.3f}, {0.3f, 0.3f, 0.3f, 0.3f, 0.3f}, 0.3f},
      {{0.8f, 0.2f}, {0.26f, 0.35f, 0.5f, 0.65f, 0.74f}, 0.5f},
      {{0.5f, 0.1f, 0.9f}, {0.18f, 0.3f, 0.5f, 0.7f, 0.82f}, 0.5f},
      {{0.4f, 0.1f, 1.7f, 0.2f}, {0.13f, 0.175f, 0.3f, 0.55f, 0.82f}, 0.3f},  // 1.7 is clamped to 1
  };
  for (const Case& c : cases) {
    std::vector<RunRecord> runs;
    for (float v : c.values) runs.push_back(run("Precision", {{3, v}}));
    const Signature s = aggregate_signature(runs);
    for (std::size_t q = 0; q < 5; ++q) EXPECT_NEAR(s.quantiles[3][q], c.quantiles[q], quantile_step(3)) << q;
    EXPECT_NEAR(s.skills[4].medians[3], c.median, median_step(3));
  }
}

TEST(SignatureAggregate, HoldsWhatItsCodeSays) {
  std::vector<RunRecord> runs;
  for (std::uint32_t n = 0; n < 5000; ++n) {
    RunRecord r = run(n % 2 == 0 ? "Tracking" : "Custom", {});
    for (std::size_t i = 0; i < kAimFeatureCount; ++i) {
      if ((n + i) % 4 == 0) continue;
      r.features.*kAimFeatureMembers[i] = static_cast<float>((n * 37 + i * 101) % 997) / 9.97f;
    }
    runs.push_back(r);
  }
  const Signature s = aggregate_signature(runs);
  EXPECT_EQ(s.run_count, 4095u);
  EXPECT_EQ(s.skills[1].runs, 255u);
  for (std::uint32_t count : s.counts) EXPECT_EQ(count, 1023u);
  const std::optional<Signature> decoded = decode_signature(encode_signature(s));
  ASSERT_TRUE(decoded);
  using Words = std::array<std::uint32_t, 139>;
  EXPECT_EQ(std::bit_cast<Words>(*decoded), std::bit_cast<Words>(s));
}
