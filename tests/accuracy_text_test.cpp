// A run's accuracy reads the same wherever it shows: on its results (Summary and Stats tabs), on
// the HUD's last frame and on the Progress page, whether the run was just played or read back
// from the settings file, which keeps four decimals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "drill/view/run_hud.h"
#include "drill_run_fixture.h"
#include "menu/pages/progress_page.h"
#include "results/stats_tab.h"
#include "results/summary_tab.h"
#include "store/accuracy_text.h"
#include "store/run_record.h"

using namespace kavix;
using kavix_test::finished_drill;

TEST(AccuracyText, TheStoredFourDecimalsRoundedHalfUp) {
  const struct {
    float accuracy;
    int decimals;
    std::string text;
  } cases[] = {
      {73.0f / 74.0f, 1, "98.7%"},  // kept as 0.9865
      {0.9865f, 1, "98.7%"},        // the same, read back: the float is a hair below 0.9865
      {0.4615f, 1, "46.2%"},
      {0.98644f, 1, "98.6%"},
      {1.0f, 1, "100.0%"},
      {0.0f, 1, "0.0%"},
      {0.0004f, 1, "0.0%"},
      {0.0005f, 2, "0.05%"},
      {0.985f, 0, "99%"},
      {0.98494f, 0, "98%"},
      {1.7f, 1, "100.0%"},  // a damaged history line reads as the nearest end
      {-0.2f, 1, "0.0%"},
      {-0.0f, 0, "0%"},
      {std::numeric_limits<float>::infinity(), 1, "100.0%"},
      {std::numeric_limits<float>::quiet_NaN(), 1, "--"},
  };
  for (const auto& c : cases) EXPECT_EQ(accuracy_text(c.accuracy, c.decimals), c.text) << c.accuracy;
}

// Hit and miss counts whose exact share and four-decimal stored value round to different tenths.
TEST(AccuracyText, ResultsHudAndProgressShowOneAccuracyForOneRun) {
  const struct {
    std::uint32_t hits, misses;
    std::string text;
  } cases[] = {
      {73, 1, "98.7%"},  // exactly 98.649 %, kept as 0.9865
      {53, 1, "98.2%"},  // 98.148 %, kept as 0.9815
      {6, 7, "46.2%"},   // 46.154 %, kept as 0.4615, whose float is below it
      {14, 3, "82.4%"},  // 82.353 %, kept as 0.8235
      {2, 29, "6.5%"},   // 6.452 %, kept as 0.0645
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.hits) + " of " + std::to_string(c.hits + c.misses));
    Drill d = finished_drill("mode = click");
    d.hits = c.hits;
    d.misses = c.misses;
    const float exact = static_cast<float>(c.hits) / static_cast<float>(c.hits + c.misses);

    // Just played: the history holds the exact share; read back, the four decimals.
    const RunRecord played{.drill = "Test", .score = 100, .accuracy = exact, .hits = c.hits, .misses = c.misses};
    const std::optional<RunRecord> read_back = parse_run_line(format_run_line(played));
    ASSERT_TRUE(read_back);
    ASSERT_NE(read_back->accuracy, exact);

    const Settings now{.runs = {played}};
    EXPECT_EQ(summary_model(d, now).tiles[0].value, c.text);
    const StatsModel stats = stats_model(d, now);
    const auto row = std::find_if(stats.rows.begin(), stats.rows.end(), [](const StatRow& r) { return r.label == "Accuracy"; });
    ASSERT_NE(row, stats.rows.end());
    EXPECT_EQ(row->value, c.text);
    d.phase = RunPhase::Running;
    EXPECT_EQ(hud_ratio_text(d), c.text);

    for (const RunRecord& r : {played, *read_back}) {
      const Settings s{.runs = {r}};
      const RunRecord* series[] = {&s.runs[0]};
      EXPECT_EQ(progress_numbers(s, "Test", series).accuracy, c.text);
    }
    // As the best of earlier runs on a later run's Stats tab.
    Drill later = finished_drill("mode = click");
    const Settings two{.runs = {*read_back, RunRecord{.drill = "Test", .accuracy = 0.0f}}};
    const StatsModel next = stats_model(later, two);
    const auto best = std::find_if(next.comparison.begin(), next.comparison.end(),
                                   [](const ComparisonRow& r) { return r.label == "Accuracy"; });
    ASSERT_NE(best, next.comparison.end());
    EXPECT_EQ(best->best, c.text);
  }
}
