// The drill panel's and the board's shared helpers: a drill's score series out of the history,
// the chart scale and the chart points; and the overall rank with its headline and note.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "board/board_demo.h"
#include "kit/colors.h"
#include "menu/overall_rank.h"
#include "menu/run_lists.h"
#include "store/settings.h"

using namespace kavix;

namespace {

// Builds a run whose rating defaults to -1; the note case "unrated runs count for nothing" shows
// that such runs are not counted toward a skill's rank.
RunRecord run(std::string drill, std::int64_t score, std::string skill = "Clicking", float rating = -1.0f) {
  RunRecord r;
  r.drill = std::move(drill);
  r.skill = std::move(skill);
  r.score = score;
  r.rating = rating;
  return r;
}

// A history of rated runs: each pair is a skill and the ratings of its runs, oldest first.
Settings history(std::initializer_list<std::pair<const char*, std::vector<float>>> skills) {
  // Every run goes to drill "d" with score 1, so only skill and rating vary. Skills are appended
  // in the order given, and each skill's ratings oldest first.
  Settings s;
  for (const auto& [skill, ratings] : skills)
    for (const float r : ratings) s.runs.push_back(run("d", 1, skill, r));
  return s;
}

}  // namespace

// Matching is exact: "gridshot" and "Gridshot " (trailing space) are left out. The limit keeps the
// newest matches, still in oldest-first order.
TEST(RunLists, DrillScoresKeepExactNameMatchesOldestFirst) {
  Settings s;
  s.runs = {run("Gridshot", 10), run("gridshot", 99), run("Other", 7), run("Gridshot ", 55),
            run("Gridshot", 30),  run("Other", 8),     run("Gridshot", 16777217)};
  // 16777217 (2^24 + 1) has no float form and rounds to 16777216, so the series holds floats
  // converted from the integer score.
  EXPECT_EQ(drill_run_scores(s, "Gridshot", 100), (std::vector<float>{10.0f, 30.0f, 16777216.0f}));
  // A limit of 2 drops the oldest match, 10, and keeps 30 and 16777216.
  EXPECT_EQ(drill_run_scores(s, "Gridshot", 2), (std::vector<float>{30.0f, 16777216.0f}));
  EXPECT_TRUE(drill_run_scores(s, "Missing", 100).empty());
  EXPECT_TRUE(drill_run_scores(Settings{}, "Gridshot", 100).empty());
}

TEST(RunLists, ChartPointsSpanTheRectangleWithPaddedScale) {
  struct Case {
    const char* what;
    std::vector<float> values;
    float min, range;                 // expected scale
    std::vector<ChartPoint> points;   // in the rectangle (10, 20, 100, 50)
  };
  const Case cases[] = {
      // pad = max(0.15 × 100, 1) = 15: min 85, range 130.
      {"two values, ends on the edges", {100, 200}, 85, 130, {{10, 20 + 50 - 15.0f / 130 * 50}, {110, 20 + 50 - 115.0f / 130 * 50}}},
      // lo = hi: pad 1, every point at mid-height.
      {"flat series", {5, 5, 5}, 4, 2, {{10, 45}, {60, 45}, {110, 45}}},
      // hi − lo = 2: pad stays 1.
      {"small spread keeps pad 1", {0, 2}, -1, 4, {{10, 57.5f}, {110, 32.5f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The scale pads the data range on both sides by max(0.15 × (hi − lo), 1). For {0, 2}: pad
    // max(0.3, 1) = 1, so min −1 and range 4.
    const ChartScale s = chart_scale(c.values);
    EXPECT_FLOAT_EQ(s.min, c.min);
    EXPECT_FLOAT_EQ(s.range, c.range);
    // x runs evenly from the left edge (10) to the right edge (110), and y = top + height − (v −
    // min) / range × height. Flat series: 20 + 50 − (5 − 4) / 2 × 50 = 45.
    const std::vector<ChartPoint> p = values_to_chart_points(c.values, 10, 20, 100, 50, s.min, s.range);
    ASSERT_EQ(p.size(), c.points.size());
    for (std::size_t i = 0; i < p.size(); ++i) {
      EXPECT_FLOAT_EQ(p[i].x, c.points[i].x) << i;
      EXPECT_NEAR(p[i].y, c.points[i].y, 1e-4f) << i;
    }
  }
  // A value equal to min lies on the bottom edge, min + range on the top edge.
  const std::vector<float> edges = {3, 13};
  // The rectangle is (0, 0, 40, 80) with min 3 and range 10, so 3 maps to y 80 and 13 maps to y 0.
  const std::vector<ChartPoint> p = values_to_chart_points(edges, 0, 0, 40, 80, 3, 10);
  EXPECT_FLOAT_EQ(p[0].y, 80.0f);
  EXPECT_FLOAT_EQ(p[1].y, 0.0f);
}

// Only the exact name "you" marks a row as the player's own; "You" and "you " do not. A missing
// rating stays nullopt, and each entry's when is 0.
TEST(RunLists, DemoBoardMarksOnlyExactYouAndKeepsMissingRatings) {
  const DemoBoardRow rows[] = {{"you", 5, 0.5f, 2.0f}, {"You", 4, 0.4f, 1.0f}, {"you ", 3, 0.3f, std::nullopt},
                               {"ace_9", 2, 0.2f, std::nullopt}};
  const std::vector<BoardEntry> e = demo_board_entries(rows);
  ASSERT_EQ(e.size(), 4u);
  EXPECT_TRUE(e[0].own);
  EXPECT_FALSE(e[1].own);
  EXPECT_FALSE(e[2].own);
  EXPECT_EQ(e[2].rating, std::nullopt);
  EXPECT_EQ(e[0].when, 0u);
  EXPECT_EQ(e[3].name, "ace_9");
  EXPECT_EQ(demo_board_rows().size(), 9u);
}

TEST(OverallRank, RankTierAndNoteFromTheHistory) {
  struct Case {
    const char* what;
    Settings settings;
    std::optional<float> rank;
    const char* headline;
    const char* note;
  };
  // Three equal ratings per skill, so every skill's rank and the average are all 8.99.
  const std::vector<float> six = {8.99f, 8.99f, 8.99f};
  // A skill ranks at three rated runs, and the note counts down from whichever skill has the most.
  // A skill's rank averages its newest five ratings, so {0, 7, 7, 7, 7, 7} gives 7. The overall
  // rank averages the skill ranks without weighting by run count: (7.2 + 2.9) / 2 = 5.05.
  // Lower-case or unknown skill names never count.
  const Case cases[] = {
      {"empty history", Settings{}, std::nullopt, "Unranked", "Play any drill. Three runs in a skill rank that skill."},
      {"one rated run", history({{"Tracking", {3}}}), std::nullopt, "Unranked", "2 more runs in a skill rank it."},
      {"largest count decides", history({{"Clicking", {1, 2}}, {"Tracking", {4}}}), std::nullopt, "Unranked",
       "One more run in a skill ranks it."},
      {"unrated runs count for nothing", history({{"Clicking", {-1, -1, -1, 4}}}), std::nullopt, "Unranked",
       "2 more runs in a skill rank it."},
      {"case or foreign skill counts for nothing", history({{"clicking", {5, 5, 5}}, {"Strafing", {5, 5, 5}}}),
       std::nullopt, "Unranked", "Play any drill. Three runs in a skill rank that skill."},
      {"three ratings rank", history({{"Precision", {2, 3, 4}}}), 3.0f, "Gold",
       "Based on 1 of 6 skills. It's provisional until all six are ranked."},
      {"only the newest five count", history({{"Movement", {0, 7, 7, 7, 7, 7}}}), 7.0f, "Wrath",
       "Based on 1 of 6 skills. It's provisional until all six are ranked."},
      {"two skills weigh the same", history({{"Clicking", {7.2f, 7.2f, 7.2f, 7.2f}}, {"Tracking", {2.9f, 2.9f, 2.9f}}}),
       5.05f, "Diamond", "Based on 2 of 6 skills. It's provisional until all six are ranked."},
      {"all six", history({{"Clicking", six}, {"Tracking", six}, {"Switching", six}, {"Reaction", six},
                           {"Precision", six}, {"Movement", six}}),
       8.99f, "Reckoning", "The average of all six skill ranks."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<float> rank = overall_rank(c.settings);
    ASSERT_EQ(rank.has_value(), c.rank.has_value());
    if (rank) {
      EXPECT_NEAR(*rank, *c.rank, 1e-5f);
    }
    EXPECT_EQ(overall_rank_headline(c.settings).text, c.headline);
    EXPECT_EQ(overall_rank_note(c.settings), c.note);
  }
  // Unranked is drawn in the primary text colour, a tier in its own.
  EXPECT_FLOAT_EQ(overall_rank_headline(Settings{}).color.r, kTextPrimary.r);
  // Three ratings of 7 in Movement give rank 7, the Wrath tier.
  const OverallRankHeadline wrath = overall_rank_headline(history({{"Movement", {7, 7, 7}}}));
  EXPECT_FLOAT_EQ(wrath.color.r, 1.0f);
  EXPECT_FLOAT_EQ(wrath.color.g, 0x4f / 255.0f);
}
