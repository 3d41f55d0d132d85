#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "signature/signature.h"
#include "signature/signature_code.h"
#include "store/feature_range.h"
#include "store/run_index.h"
#include "store/settings.h"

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

namespace {

// `n` runs with everything the aggregate tells apart: the six skills, a custom and a lower-case
// one, runs without any feature, infinite values, values past both ends of a scale, zeros of both
// signs and repeated values.
std::vector<RunRecord> varied_history(std::size_t n, std::uint32_t seed) {
  static const char* const kSkills[] = {"Clicking", "Tracking",  "Switching", "Reaction",
                                        "Precision", "Movement", "Sniping",   "clicking"};
  std::vector<RunRecord> runs;
  std::uint32_t x = seed;
  const auto next = [&] { return x = x * 1664525u + 1013904223u; };
  for (std::size_t k = 0; k < n; ++k) {
    RunRecord r = run(kSkills[next() % 8], {});
    r.when_unix = seed * 1000000u + k;
    r.score = static_cast<std::int64_t>(next() % 5000);
    if (next() % 10 == 0) {  // nothing measured
      runs.push_back(r);
      continue;
    }
    for (std::size_t i = 0; i < kAimFeatureCount; ++i) {
      const std::uint32_t pick = next() % 40;
      const FeatureRange& row = kFeatureRanges[i];
      float v = kNaN;
      if (pick == 0) v = std::numeric_limits<float>::infinity();
      else if (pick == 1) v = -std::numeric_limits<float>::infinity();
      else if (pick == 2) v = 0.0f;
      else if (pick == 3) v = -0.0f;
      else if (pick < 8) v = kNaN;
      else {
        // Over the scale and a little past both ends, in coarse steps so values repeat.
        const float t = static_cast<float>(next() % 300) / 250.0f - 0.1f;
        const float scaled = row.low + t * (row.high - row.low);
        v = row.log != 0 ? std::exp(scaled) : scaled;
      }
      r.features.*kAimFeatureMembers[i] = v;
    }
    runs.push_back(r);
  }
  return runs;
}

}  // namespace

// The signature read off the run index is the one the whole history gives, bit for bit, however
// the history came to be: read at once, grown a run at a time or by many, its oldest runs gone to
// the archive (a later load reads it without them), its newest taken away, replaced, emptied.
TEST(SignatureAggregate, FromTheIndexIsTheHistorysAsItChanges) {
  using Words = std::array<std::uint32_t, 139>;
  Settings settings;
  std::vector<RunRecord>& runs = settings.runs;
  const auto same = [&](const std::string& what) {
    const Signature whole = aggregate_signature(runs);
    const Signature indexed = aggregate_signature_from_index(run_index(settings));
    EXPECT_EQ(std::bit_cast<Words>(indexed), std::bit_cast<Words>(whole)) << what;
  };
  same("no runs");
  runs = varied_history(3000, 1);
  same("a history read");
  ASSERT_GE(aggregate_signature(runs).run_count, 5u);
  const std::vector<RunRecord> more = varied_history(1600, 2);
  for (std::size_t k = 0; k < 40; ++k) {
    runs.push_back(more[k]);
    same("a run added, " + std::to_string(k + 1) + " in all");
  }
  runs.insert(runs.end(), more.begin() + 40, more.end());
  same("many runs added at once");
  runs.erase(runs.begin(), runs.begin() + 1000);
  same("the oldest runs archived");
  runs.resize(runs.size() - 25);
  same("the newest runs taken away");
  runs = varied_history(12, 3);
  same("another history");
  runs.clear();
  same("no runs again");
}
