// The Progress page and its chart: the chart's scale, gridlines and run-number steps, the series
// and statistics of each range, the skills per tier, and the drill arrows wrapping around.
#include <gtest/gtest.h>

#include <cmath>

#include "kit/ui_sound.h"
#include "kit/widget_behaviour.h"
#include "kit_cmds.h"
#include "menu/pages/progress_chart.h"
#include "menu/pages/progress_page.h"

namespace kavix {
namespace {

RunRecord run(std::string drill, std::int64_t score, float accuracy = 0.5f, std::string skill = "Clicking",
              float rating = -1) {
  RunRecord r;
  r.drill = std::move(drill);
  r.skill = std::move(skill);
  r.score = score;
  r.accuracy = accuracy;
  r.rating = rating;
  return r;
}

std::vector<RunRecord> scores(std::initializer_list<std::int64_t> values) {
  std::vector<RunRecord> out;
  for (auto v : values) out.push_back(run("d", v));
  return out;
}

TEST(ProgressChart, ScaleAndGridlines) {
  const struct {
    std::vector<RunRecord> series;
    float lo, hi, step;
    std::vector<float> lines;
  } cases[] = {
      {scores({1000}), 980, 1020, 10, {980, 990, 1000, 1010, 1020}},            // one run: 2 % margin
      {scores({0, 0, 0}), -1, 1, 0.5f, {-1, -0.5f, 0, 0.5f, 1}},               // all zero: a margin of 1
      {scores({12000, 15000}), 11250, 15750, 1000, {12000, 13000, 14000, 15000}},  // a quarter of the range
      {scores({50, 53}), 48.94f, 54.06f, 2, {50, 52, 54}},                     // 2 % of the highest wins
      {scores({-200, -100}), -225, -75, 50, {-200, -150, -100}},
      {scores({10, 11}), 9, 12, 1, {9, 10, 11, 12}},                          // x 0.6: past 5u, so 10u
  };
  for (const auto& c : cases) {
    const ProgressChartScale s = progress_chart_scale(c.series);
    EXPECT_NEAR(s.lo, c.lo, 0.01f);
    EXPECT_NEAR(s.hi, c.hi, 0.01f);
    EXPECT_NEAR(s.span, c.hi - c.lo, 0.01f);
    EXPECT_FLOAT_EQ(s.step, c.step) << c.lo;
    const std::vector<float> lines = progress_gridlines(s);
    ASSERT_EQ(lines.size(), c.lines.size()) << c.lo;
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_NEAR(lines[i], c.lines[i], 0.001f);
  }
  const ProgressChartScale quarter = progress_chart_scale(scores({0, 22}));  // span 33: x 6.6 → 10 (not 5)
  EXPECT_FLOAT_EQ(quarter.step, 10);
  const ProgressChartScale two_and_half = progress_chart_scale(scores({0, 9}));  // span 13.5: x 2.7 → 5
  EXPECT_FLOAT_EQ(two_and_half.step, 5);
  const ProgressChartScale s = progress_chart_scale(scores({1000}));
  EXPECT_FLOAT_EQ(progress_chart_y(s, 1000, 100, 200), 200);  // half way down
  EXPECT_FLOAT_EQ(progress_chart_y(s, 1020, 100, 200), 100);
}

TEST(ProgressChart, RunNumberSteps) {
  const std::pair<std::size_t, std::size_t> steps[] = {{1, 1},   {12, 1},  {13, 2},  {20, 2},  {21, 5},   {50, 5},
                                                       {51, 10}, {100, 10}, {101, 20}, {200, 20}, {201, 30}};
  for (auto [n, step] : steps) EXPECT_EQ(progress_run_label_step(n), step) << n;
}

TEST(ProgressPage, RangesAndStatistics) {
  std::vector<RunRecord> history;
  for (int i = 1; i <= 45; ++i) {
    history.push_back(run("Flicks", i * 10, i <= 35 ? 0.5f : 1.0f));
    history.push_back(run("Other", 100000));
  }
  const struct {
    std::uint64_t range;
    std::size_t count;
    std::int64_t oldest;
    const char* average;
    const char* accuracy;
  } ranges[] = {{0, 10, 360, "405", "100.0%"}, {1, 30, 160, "305", "66.7%"}, {2, 45, 10, "230", "61.1%"},
                {7, 45, 10, "230", "61.1%"}};
  for (const auto& c : ranges) {
    std::vector<RunRecord> series = recent_drill_runs(history, "Flicks", progress_range_limit(c.range));
    ASSERT_EQ(series.size(), c.count);
    EXPECT_EQ(series.front().score, 450);  // newest first
    std::reverse(series.begin(), series.end());
    EXPECT_EQ(series.front().score, c.oldest);
    const DrillStatsText t = drill_stats_text(history, "Flicks", series);
    EXPECT_EQ(t.best, "450");
    EXPECT_EQ(t.runs, "45");
    EXPECT_EQ(t.average, c.average);
    EXPECT_EQ(t.accuracy, c.accuracy);
  }

  const DrillStatsText none = drill_stats_text(history, "Nothing", {});
  EXPECT_EQ(none.best, "--");
  EXPECT_EQ(none.average, "--");
  EXPECT_EQ(none.accuracy, "--");
  EXPECT_EQ(none.runs, "0");

  std::vector<RunRecord> many(1234, run("Big", 1234));
  many[0].score = 1233;  // a mean of 1233.999..., cut toward zero
  const DrillStatsText big = drill_stats_text(many, "Big", many);
  EXPECT_EQ(big.runs, "1234");
  EXPECT_EQ(big.best, "1,234");
  EXPECT_EQ(big.average, "1,233");
  const std::vector<RunRecord> near = {run("N", 99), run("N", 100), run("N", 100), run("N", 100), run("N", 100),
                                       run("N", 100), run("N", 100), run("N", 100), run("N", 100), run("N", 100)};
  EXPECT_EQ(drill_stats_text(near, "N", near).average, "99");  // 99.9 is not rounded up
}

TEST(ProgressPage, SkillsPerTier) {
  Settings s;
  for (const char* skill : {"Clicking", "Tracking", "Switching"})
    for (int i = 0; i < 3; ++i) s.runs.push_back(run("d", 1, 1, skill, 3.5f));  // Gold
  for (int i = 0; i < 3; ++i) s.runs.push_back(run("d", 1, 1, "Reaction", 2.2f));  // Silver
  for (int i = 0; i < 2; ++i) s.runs.push_back(run("d", 1, 1, "Precision", 8));    // two: not ranked
  for (int i = 0; i < 3; ++i) s.runs.push_back(run("d", 1, 1, "precision", 8));    // another skill text
  const std::array<std::uint32_t, 9> want = {0, 0, 1, 3, 0, 0, 0, 0, 0};
  EXPECT_EQ(skills_per_tier(s), want);
}

void no_sound(const Voice&) {}

TEST(ProgressPage, ArrowsWrapAndRangeChips) {
  set_ui_sound_sink(no_sound);
  kit_test::FakeMeasure measure;
  App app;
  for (const char* n : {"A", "B", "C", "D", "E"}) app.drills.push_back(DrillDef{.name = n});
  app.page_clock = 5;
  auto frame = [&](float mx, float my, bool click) {
    DrawList dl;
    dl.measurer = &measure;
    dl.mouse[0] = mx;
    dl.mouse[1] = my;
    dl.clicked = dl.held = click;
    begin_widget_frame(app.anims);
    draw_progress_page(app, dl, 1080, 0.016f, 300, 40, 1500);
  };
  auto click = [&](float mx, float my) {
    for (int i = 0; i < 90; ++i) frame(mx, my, false);  // the cards settle into place
    frame(mx, my, true);
    frame(mx, my, false);
  };
  const float card_y = 40 + 116;
  click(300 + 32 + 13, card_y + 39);  // "<" from the first drill
  EXPECT_EQ(app.progress_drill, 4u);
  EXPECT_LE(app.page_clock, 0.1f);
  app.page_clock = 5;
  const float next_x = 300 + 70 + 10 + 12;  // after the one-letter name (10 px)
  click(next_x + 13, card_y + 39);  // ">" from the last
  EXPECT_EQ(app.progress_drill, 0u);

  EXPECT_EQ(app.progress_range, 1u);
  const float chips_x = next_x + 40 + 40 + 10;  // "Last" is 40 px wide
  click(chips_x + 10, card_y + 39);  // "10"
  EXPECT_EQ(app.progress_range, 0u);
  app.page_clock = 5;
  click(chips_x + 10, card_y + 39);  // the selected chip again changes nothing
  EXPECT_EQ(app.page_clock, 5);  // not set back: nothing changed
  EXPECT_EQ(app.progress_range, 0u);
  set_ui_sound_sink(nullptr);
}

}  // namespace
}  // namespace kavix
