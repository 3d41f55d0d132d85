// The results statistics and the texts the tabs share, as tables over small runs made by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "drill_run_fixture.h"
#include "results/results_stats.h"

using namespace kavix;
using kavix_test::finished_drill;

namespace {

RunRecord record(const std::string& drill, std::int64_t score, float accuracy, std::uint32_t hits,
                 std::uint32_t misses) {
  RunRecord r;
  r.drill = drill;
  r.score = score;
  r.accuracy = accuracy;
  r.hits = hits;
  r.misses = misses;
  return r;
}

ClickRecord click_at(float time, float yaw, float pitch, bool hit) {
  return ClickRecord{time, yaw, pitch, yaw, pitch, 0.02f, 0, 0, static_cast<std::uint8_t>(hit ? 1 : 0)};
}

// A frame of a tracking recording with one target at (ty, 0), the aim at (aim, 0).
void track_frame(Drill& d, float t, float aim, float ty) {
  d.replay_frames.push_back({t, aim, 0, static_cast<std::uint32_t>(d.replay_targets.size()), 1});
  d.replay_targets.push_back({ty, 0, 0.01f, 1, 0});
}

}  // namespace

TEST(ResultsStats, ComparisonWithTheDrillsEarlierRuns) {
  Drill d = finished_drill("mode = click", "A");
  d.score = 100;
  // The newest run of the drill is this one; other drills are not compared.
  const std::vector<RunRecord> first = {record("B", 500, 1, 1, 1), record("A", 100, 0.5f, 5, 5)};
  EXPECT_FALSE(compare_with_history(d, Settings{.runs = first}));

  struct Case {
    std::vector<RunRecord> runs;
    std::uint64_t earlier;
    float share, mean_accuracy, best_accuracy;
    std::int64_t best;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {{record("A", 80, 0.5f, 4, 2), record("A", 100, 0.6f, 5, 1)}, 1, 1.0f, 0.5f, 0.5f, 80},
      {{record("A", 100, 0.5f, 4, 2), record("A", 100, 0.6f, 5, 1)}, 1, 0.0f, 0.5f, 0.5f, 100},  // a tie is not beaten
      // A damaged accuracy is skipped by the mean as by the best: never "nan%".
      {{record("A", 90, 0.8f, 4, 2), record("a", 1, 0, 0, 0), record("A", 120, nan, 6, 0), record("A", 100, 0.6f, 5, 1)},
       2, 0.5f, 0.8f, 0.8f, 120},
  };
  for (const Case& c : cases) {
    const std::optional<HistoryComparison> h = compare_with_history(d, Settings{.runs = c.runs});
    ASSERT_TRUE(h);
    EXPECT_EQ(h->earlier, c.earlier);
    EXPECT_FLOAT_EQ(h->share_beaten, c.share);
    EXPECT_FLOAT_EQ(h->mean_accuracy, c.mean_accuracy);
    EXPECT_FLOAT_EQ(h->best_accuracy, c.best_accuracy);
    EXPECT_EQ(h->best_score, c.best);
    EXPECT_TRUE(std::isfinite(h->mean_score));
  }
  const HistoryComparison three = *compare_with_history(d, Settings{.runs = cases[2].runs});
  EXPECT_FLOAT_EQ(three.mean_hits, 5.0f);
  EXPECT_EQ(three.most_hits, 6u);
  EXPECT_EQ(three.fewest_misses, 0u);

  // While the run is still joining the history, every stored run of the drill is an earlier one:
  // the same comparison as once it has joined.
  d.joining_history = true;
  std::vector<RunRecord> before = cases[2].runs;
  before.pop_back();
  const std::optional<HistoryComparison> joining = compare_with_history(d, Settings{.runs = before});
  ASSERT_TRUE(joining);
  EXPECT_EQ(joining->earlier, three.earlier);
  EXPECT_FLOAT_EQ(joining->share_beaten, three.share_beaten);
  EXPECT_EQ(joining->best_score, three.best_score);
  EXPECT_FALSE(compare_with_history(d, Settings{.runs = {record("B", 500, 1, 1, 1)}}));
}

TEST(ResultsStats, KillTimesByMode) {
  // Click: every kill is timed from the kill before, the first from go (run clock 0) wherever the
  // recording's first frame fell; misses in between do not restart the clock.
  Drill c = finished_drill("mode = click");
  c.replay_frames = {{1.0f, 0, 0, 0, 0}};
  c.clicks = {click_at(1.0f, 0, 0, true), click_at(1.2f, 0.1f, 0, false), click_at(1.5f, 0.2f, 0, true)};
  std::vector<KillTime> k = kill_times(c);
  ASSERT_EQ(k.size(), 2u);
  EXPECT_NEAR(k[0].ms, 1000.0f, 0.01f);
  EXPECT_NEAR(k[1].ms, 500.0f, 0.01f);
  EXPECT_FLOAT_EQ(k[1].x, 0.2f);

  // React with one reaction time per kill: those; with fewer, the click rule.
  Drill r = finished_drill("mode = react");
  r.clicks = {click_at(2.0f, 0, 0, true), click_at(3.0f, 0, 0, true)};
  r.reaction_times = {0.25f, 0.3f};
  k = kill_times(r);
  ASSERT_EQ(k.size(), 2u);
  EXPECT_FLOAT_EQ(k[1].ms, 300.0f);
  r.reaction_times = {0.25f};
  k = kill_times(r);
  ASSERT_EQ(k.size(), 2u);  // from go: 2,000 ms, then 1,000 ms
  EXPECT_NEAR(k[0].ms, 2000.0f, 0.01f);
  EXPECT_NEAR(k[1].ms, 1000.0f, 0.01f);

  const KillTimeSummary none = kill_time_summary({});
  EXPECT_EQ(none.mean, 0.0f);
  EXPECT_EQ(none.fastest, std::numeric_limits<float>::max());
  const KillTimeSummary one = kill_time_summary({{0, 400, 0, 0}});
  EXPECT_EQ(one.spread, 0.0f);
  const KillTimeSummary two = kill_time_summary({{0, 400, 0, 0}, {0, 600, 0, 0}});
  EXPECT_FLOAT_EQ(two.mean, 500.0f);
  EXPECT_FLOAT_EQ(two.fastest, 400.0f);
  EXPECT_FLOAT_EQ(two.spread, 100.0f);
}

TEST(ResultsStats, AreaGridCellsAndWeakestSpot) {
  // Targets at the corners of their box and one in the middle: the top row holds the highest.
  Drill c = finished_drill("mode = click");
  c.clicks = {click_at(1, -1, 1, true), click_at(2, 1, 1, true), click_at(3, 1, -1, false), click_at(4, 0, 0, true),
              click_at(5, -1, -1, true)};
  const std::array<AreaCell, 9> g = area_grid(c);
  EXPECT_EQ(g[0].kills, 1u);  // top left: the first kill, timed from go
  EXPECT_NEAR(g[0].kill_ms_sum, 1000.0f, 0.01f);
  EXPECT_EQ(g[2].kills, 1u);  // top right: the right edge falls in column 2
  EXPECT_EQ(g[8].misses, 1u);
  EXPECT_EQ(g[4].kills, 1u);
  EXPECT_NEAR(g[4].kill_ms_sum, 2000.0f, 0.01f);  // timed from the kill before, past the miss
  EXPECT_EQ(g[6].kills, 1u);
  // The slowest cell is the weakest; a later cell wins a tie.
  const std::optional<WeakSpot> w = weakest_spot(g, Mode::Click);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->cell, 4u);
  std::array<AreaCell, 9> tie{};
  tie[1] = {1, 0, 500, 0, 0};
  tie[7] = {2, 0, 1000, 0, 0};
  EXPECT_EQ(weakest_spot(tie, Mode::React)->cell, 7u);

  // Everything at one spot goes to the centre.
  Drill same = finished_drill("mode = click");
  same.clicks = {click_at(1, 0.3f, 0.1f, false), click_at(2, 0.3f, 0.1f, false)};
  EXPECT_EQ(area_grid(same)[4].misses, 2u);

  // Tracking counts frames of the tracked target; the lowest share is the weakest.
  Drill t = finished_drill("mode = track");
  track_frame(t, 0.1f, -1, -1);     // on, left
  track_frame(t, 0.2f, 0.5f, 1);    // off, right
  track_frame(t, 0.3f, 1, 1);       // on, right
  const std::array<AreaCell, 9> tg = area_grid(t);
  EXPECT_EQ(tg[4 - 1].samples, 1u);
  EXPECT_EQ(tg[4 + 1].samples, 2u);
  EXPECT_EQ(tg[4 + 1].on_target, 1u);
  EXPECT_EQ(weakest_spot(tg, Mode::Track)->cell, 5u);
  EXPECT_FALSE(weakest_spot(std::array<AreaCell, 9>{}, Mode::Track));
}

TEST(ResultsStats, TimeSeriesWindowsAndStretches) {
  // A tracking run on target for its first 10 s, off for the next 5.
  Drill t = finished_drill("mode = track\ntime = 15");
  for (int i = 0; i <= 150; ++i) {
    const float time = 0.1f * static_cast<float>(i);
    track_frame(t, time, time < 10 ? 0 : 0.5f, 0);
  }
  EXPECT_NEAR(run_time_span(t).span(), 15.0f, 1e-4f);
  const std::vector<float> series = on_target_series(t, 3);
  ASSERT_EQ(series.size(), 3u);
  EXPECT_FLOAT_EQ(series[0], 1.0f);
  EXPECT_FLOAT_EQ(series[2], 0.0f);
  EXPECT_NEAR(longest_stretch_on(t), 10.0f, 1e-4f);
  const std::optional<TenSecondWindows> w = ten_second_windows(t);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->best.start, 0.0f);
  EXPECT_FLOAT_EQ(w->best.value, 1.0f);
  EXPECT_EQ(w->worst.start, 5.0f);  // the last of six windows, s = 0..5

  // Click runs count kills; a tie goes to the later window for the best, the earlier for the worst.
  Drill c = finished_drill("mode = click\ntime = 20");
  for (int i = 0; i < 20; ++i) c.clicks.push_back(click_at(static_cast<float>(i) + 0.5f, 0, 0, true));
  const std::optional<TenSecondWindows> cw = ten_second_windows(c);
  ASSERT_TRUE(cw);
  EXPECT_EQ(cw->best.start, 9.0f);
  EXPECT_EQ(cw->worst.start, 0.0f);
  EXPECT_EQ(longest_hit_streak(c.clicks), 20u);
  c.clicks[7].hit = 0;
  EXPECT_EQ(longest_hit_streak(c.clicks), 12u);

  // Under 15 s there are no windows; without frames the series is all 0.
  Drill short_run = finished_drill("mode = click");
  short_run.clicks = {click_at(0, 0, 0, true), click_at(14.9f, 0, 0, true)};
  EXPECT_FALSE(ten_second_windows(short_run));
  EXPECT_EQ(on_target_series(finished_drill("mode = track"), 4), std::vector<float>(4, 0.0f));
}

TEST(ResultsStats, HeadlineAccuracyAndTexts) {
  Drill c = finished_drill("mode = click");
  EXPECT_EQ(headline_accuracy(c), 0.0f);
  c.hits = 3;
  c.misses = 1;
  EXPECT_FLOAT_EQ(headline_accuracy(c), 0.75f);
  Drill t = finished_drill("mode = track\ntime = 20");
  t.clock = 10;
  t.on_target_time = 5;
  EXPECT_FLOAT_EQ(headline_accuracy(t), 0.5f);
  t.phase = RunPhase::Countdown;
  EXPECT_EQ(headline_accuracy(t), 0.0f);

  const std::pair<float, const char*> trims[] = {{1.5f, "1.5"}, {2.0f, "2"}, {0.0004f, "0"}, {0.35f, "0.35"},
                                                 {12.3456f, "12.346"}, {-0.0001f, "0"}};
  for (auto [v, want] : trims) EXPECT_EQ(trim_float_text(v), want) << v;
  const std::pair<float, const char*> rates[] = {{1060, "1,000"}, {1150, "1150"}, {137, "125"},
                                                 {141, "140"},    {7900, "8,000"}, {495, "500"}};
  for (auto [v, want] : rates) EXPECT_EQ(polling_rate_label(v), want) << v;
  const char* phrases[] = {"top left", "at the top", "top right", "on the left", "in the center",
                           "on the right", "bottom left", "at the bottom", "bottom right"};
  const char* names[] = {"top left", "top", "top right", "left", "center", "right", "bottom left", "bottom",
                         "bottom right"};
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(area_phrase(i), phrases[i]);
    EXPECT_EQ(spot_name(i), names[i]);
  }
  EXPECT_EQ(fixed_text(0.04f, 1, true), "+0.0");
  EXPECT_EQ(fixed_text(-2.5f, 0), "-2");  // halves to even, as the exact decimal rule has it
  EXPECT_EQ(fixed_text(std::numeric_limits<float>::quiet_NaN(), 1), "--");
}

TEST(ResultsStats, MissesThatWentPastHaveNoShareWithoutMisses) {
  OffsetScatter hits;
  hits.points = {{0.1f, 0, true}, {-0.2f, 0, true}, {0, 0, true}, {0, 0, true}};
  hits.enough = true;
  EXPECT_FALSE(misses_went_past(hits));
  hits.points.push_back({1.5f, 0, false});
  hits.share = 1;
  EXPECT_EQ(misses_went_past(hits), 1.0f);
}
