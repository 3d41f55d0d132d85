// The models of the Summary, Stats and Aim tabs, the results view's labels and the replay
// viewer's playback steps, as tables over small runs made by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "drill_run_fixture.h"
#include "drill/run_end.h"
#include "games/game_table.h"
#include "kit_cmds.h"
#include "main/main_window.h"
#include "results/aim_tab.h"
#include "results/replay_viewer.h"
#include "results/results_cards.h"
#include "results/results_view.h"
#include "results/stats_tab.h"
#include "results/summary_tab.h"
#include "replay_scripted_run.h"

using namespace kavix;
using kavix_test::finished_drill;

namespace {

// A click run whose kills come `gaps` seconds apart, all hits, targets spread left to right.
Drill click_run(const std::vector<float>& gaps) {
  Drill d = finished_drill("mode = click");
  float t = 0;
  d.replay_frames = {{0, 0, 0, 0, 0}};
  for (std::size_t i = 0; i < gaps.size(); ++i) {
    t += gaps[i];
    const float yaw = static_cast<float>(i % 3) - 1;
    d.clicks.push_back({t, yaw, 0, yaw, 0, 0.02f, 0, 0, 1});
  }
  d.hits = static_cast<std::uint32_t>(gaps.size());
  return d;
}

std::vector<std::string> labels(const StatsModel& m) {
  std::vector<std::string> out;
  for (const StatRow& r : m.rows) out.push_back(r.label);
  return out;
}

const StatRow* row_of(const StatsModel& m, const std::string& label) {
  for (const StatRow& r : m.rows)
    if (r.label == label) return &r;
  return nullptr;
}

bool same_colour(const Color& a, const Color& b) {
  return std::fabs(a.r - b.r) < 1e-4f && std::fabs(a.g - b.g) < 1e-4f && std::fabs(a.b - b.b) < 1e-4f;
}

// The texts a frame of a tab drew, with a measurer that makes every character 10 px wide.
struct TabTexts {
  kit_test::FakeMeasure measure;
  DrawList dl;
  AnimStore anims;
  TabTexts() { dl.measurer = &measure; }
  bool drew(std::string_view text) const {
    for (const auto& l : measure.layouts)
      if (l.text == text) return true;
    return false;
  }
};

}  // namespace

TEST(SummaryTab, HeadlineTilesByModeAndHistory) {
  Settings s = kavix_test::quiet_settings();
  Drill c = finished_drill("mode = click", "A");
  const SummaryModel first = summary_model(c, s);
  EXPECT_EQ(first.tiles[0].label, "Accuracy");
  EXPECT_EQ(first.tiles[0].line, "no other runs yet");
  EXPECT_EQ(first.tiles[0].tone, LineTone::NoHistory);
  EXPECT_EQ(first.tiles[3].value, "--");  // no kills
  EXPECT_EQ(first.tiles[3].line, "");
  EXPECT_EQ(first.chart_title, "Kill time through the run");
  ASSERT_FALSE(first.facts.empty());
  EXPECT_EQ(first.facts[0].label, "Longest hit streak");  // a short run: no ten-second windows
  EXPECT_EQ(first.facts[0].value, "0 in a row");

  // A 20-second run with one kill in its first ten seconds: its worst window reads "1 kill".
  Drill w = finished_drill("mode = click\ntime = 20", "A");
  w.clicks.push_back(ClickRecord{0.0f, 0, 0, 0, 0, 0.02f, 0, 0, 1});
  for (int i = 0; i < 10; ++i) w.clicks.push_back(ClickRecord{10.0f + static_cast<float>(i), 0, 0, 0, 0, 0.02f, 0, 0, 1});
  const SummaryModel wm = summary_model(w, s);
  ASSERT_GE(wm.facts.size(), 2u);
  EXPECT_EQ(wm.facts[0].value, "9-19s, 9 kills");
  EXPECT_EQ(wm.facts[1].value, "0-10s, 1 kill");

  // Against one earlier run: an accuracy 0.04 points over the average rounds to "same".
  c.hits = 3;
  c.misses = 1;
  RunRecord earlier;
  earlier.drill = "A";
  earlier.accuracy = 0.7496f;
  earlier.hits = 2;
  s.runs = {earlier, earlier};
  const SummaryModel m = summary_model(c, s);
  EXPECT_EQ(m.tiles[0].value, "75.0%");
  EXPECT_EQ(m.tiles[0].line, "same as your average");
  EXPECT_EQ(m.tiles[1].line, "+1 vs your average");
  EXPECT_EQ(m.tiles[1].tone, LineTone::Better);

  Drill t = finished_drill("mode = track\nhp = 0", "T");
  t.escapes = 2;
  const SummaryModel tm = summary_model(t, s);
  EXPECT_EQ(tm.tiles[2].label, "Escapes");
  EXPECT_EQ(tm.tiles[2].line, "targets that got away");
  EXPECT_EQ(tm.facts[0].label, "Longest stretch on");
  Drill th = finished_drill("mode = track\nhp = 2", "T");
  EXPECT_EQ(summary_model(th, s).tiles[2].label, "Kills");

  Drill r = finished_drill("mode = react", "R");
  r.clicks = {{1, 0, 0, 0, 0, 0.02f, 0, 0, 1}};
  r.reaction_times = {0.25f};
  const SummaryModel rm = summary_model(r, s);
  EXPECT_EQ(rm.tiles[2].value, "250 ms");
  EXPECT_EQ(rm.tiles[3].value, "± 0 ms");
  EXPECT_EQ(rm.chart_caption, "Each dot is one hit. Lower is faster.");
}

TEST(SummaryTab, ComparisonLinesChartAxisAndFacts) {
  struct Case {
    float d;
    int decimals;
    const char* suffix;
    const char* text;
    LineTone tone;
  };
  const Case cases[] = {{0.0f, 1, "%", "same as your average", LineTone::Same},
                        {0.04f, 1, "%", "same as your average", LineTone::Same},
                        {-0.04f, 1, "%", "same as your average", LineTone::Same},
                        {2.5f, 1, "%", "+2.5% vs your average", LineTone::Better},
                        {-1.2f, 0, "", "-1 vs your average", LineTone::Worse},
                        {0.006f, 2, "", "+0.01 vs your average", LineTone::Better}};
  for (const Case& c : cases) {
    const ComparisonLine l = vs_average(c.d, c.decimals, c.suffix);
    EXPECT_EQ(l.text, c.text) << c.d;
    EXPECT_EQ(l.tone, c.tone) << c.d;
  }
  const std::pair<std::size_t, std::size_t> windows[] = {{20, 3}, {40, 5}, {100, 8}, {3, 3}};
  for (auto [n, m] : windows) EXPECT_EQ(rolling_window(n), m) << n;
  const KillAxis axis = kill_axis({400, 500, 600, 1000});
  EXPECT_EQ(axis.lo, 300.0f);   // floor(400 × 0.8 / 50) × 50
  EXPECT_EQ(axis.hi, 1200.0f);  // p92 = 1000: 300 + 100 × ceil((1150 − 300) × 0.25 / 25)

  // The per-frame check's fact says "hit" for one and "hits" for more.
  Settings s = kavix_test::quiet_settings();
  Drill d = finished_drill("mode = click");
  d.frame_check_missed = 1;
  EXPECT_EQ(summary_model(d, s).facts.back().value, "1 hit a per-frame check would've missed");
  d.frame_check_missed = 2;
  EXPECT_EQ(summary_model(d, s).facts.back().value, "2 hits a per-frame check would've missed");
}

TEST(SummaryTab, SensitivityLineAndWhenApplyShows) {
  Settings s = kavix_test::quiet_settings();
  Drill d = finished_drill("mode = click");
  s.watch.run_count = 1;
  SensLine l = summary_model(d, s).sens;
  EXPECT_EQ(l.kind, SensLineKind::NotReady);
  EXPECT_EQ(l.text, "Still reading your sens. 2 more runs to go.");
  s.watch.run_count = 2;
  EXPECT_EQ(summary_model(d, s).sens.text, "Still reading your sens. 1 more run to go.");

  // A watch whose flicks say the player's cm/360 should be 0.8 of the present one: 25 % higher.
  s.sens = 0.4f;
  const float cm = 360.0f * 2.54f / (s.dpi * game_row(s.game).degrees_per_count * s.sens);
  s.watch.run_count = 5;
  s.watch.h_weight = 10;
  s.watch.h_sum = std::log(cm * 0.8f) * 10;
  l = summary_model(d, s).sens;
  ASSERT_EQ(l.kind, SensLineKind::Suggest);
  EXPECT_EQ(l.text, "Try 25% higher sens:");
  EXPECT_EQ(l.change, "0.4 -> 0.5");
  // The same suggestion within 4 % of one the player turned down: no Apply.
  s.watch.declined = 0.51f;
  EXPECT_EQ(summary_model(d, s).sens.kind, SensLineKind::LooksRight);
  s.watch.declined = 0.6f;
  EXPECT_EQ(summary_model(d, s).sens.kind, SensLineKind::Suggest);
}

TEST(SummaryTab, TheCoachsAdviceStandsWholeAndTheQuickFactsGiveWay) {
  Settings s = kavix_test::quiet_settings();
  Drill d = click_run({0.5f, 0.6f, 0.5f, 0.7f, 0.5f, 0.6f, 0.5f, 0.5f});
  d.coach = CoachText{"Steady run on Test, right around your Clicking rank.",
                      "You're accurate but slow between targets, about 560 ms each, which costs you more than your "
                      "misses do. Move to the next one as soon as the shot leaves, and let the click follow."};
  const SummaryModel m = summary_model(d, s);
  ASSERT_GE(m.facts.size(), 2u);

  // A short results view: the coach card is 602 × 394, its text 534 wide, 53 characters a line
  // here, so the advice takes four lines. The frame is a second into the results, the card in.
  TabTexts t;
  d.results_time = 1.0f;
  draw_summary_tab(d, t.dl, t.anims, Rect{0, 0, 1600, 560}, s, 1.0f, 1.0f);
  std::string advice;
  float advice_end = 0;
  std::size_t facts = 0;
  float facts_top = 1e9f;
  for (const auto& l : t.measure.layouts) {
    if (d.coach->advice.find(l.text) != std::string::npos && l.text.size() > 20) {
      advice += (advice.empty() ? "" : " ") + l.text;
      advice_end = std::fmax(advice_end, l.top);
    }
    for (std::size_t i = 0; i < m.facts.size(); ++i) {
      if (l.text != m.facts[i].label) continue;
      EXPECT_EQ(i, facts) << "the facts that stay are the first ones";
      ++facts;
      facts_top = std::fmin(facts_top, l.top);
    }
  }
  EXPECT_EQ(advice, d.coach->advice) << "the advice is cut";
  EXPECT_GE(facts, 1u);
  EXPECT_LT(facts, m.facts.size());
  EXPECT_GT(facts_top, advice_end + 20) << "a fact runs into the advice";
}

// One run, one average kill time: the Summary tile, the Stats row and the coach's "about {} ms
// each" read one figure. The run plays at 20 frames a second and its first kill lands 5 ms after
// go, early in the first frame: every kill is timed from the kill before, the first from go.
TEST(SummaryTab, TheTileTheStatsAndTheCoachGiveOneAverageKillTime) {
  Settings s = kavix_test::quiet_settings();
  Drill d = drill_new(
      kavix_test::drill_from("mode = click\nspawn = center\ntime = 5\nmiss = 0\nbonus = 1000", "Slow"), 3);
  kavix_test::play_countdown(d, s);
  constexpr float kFrame = 0.05f;
  for (int i = 0; i < 1000 && d.phase == RunPhase::Running; ++i) {
    const kavix_test::ViewAngles v = kavix_test::live_target(d);
    const TurnRates r = turn_rates(d, s);
    std::vector<InputSample> in = {kavix_test::motion(kFrame, (v.yaw - d.yaw) / r.horizontal,
                                                      -(v.pitch - d.pitch) / r.vertical)};
    if (i % 10 == 0) in.push_back(kavix_test::shot(kFrame - 0.005f));  // a kill every half second
    kavix_test::update_and_finish(d, kFrame, in, s);
  }
  ASSERT_EQ(d.phase, RunPhase::Finished);
  ASSERT_EQ(d.hits, 10u);
  ASSERT_TRUE(d.coach);

  const std::string& advice = d.coach->advice;
  const std::size_t from = advice.find("about "), to = advice.find(" ms each");
  ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << advice;
  const std::string coach = advice.substr(from + 6, to - from - 6) + " ms";
  EXPECT_NEAR(std::stof(coach), 450.5f, 1.0f) << coach;  // (5 + 9 × 500) / 10: the first kill counts

  const SummaryModel m = summary_model(d, s);
  EXPECT_EQ(m.tiles[3].label, "Average kill time");
  EXPECT_EQ(m.tiles[3].value, coach);
  const StatsModel stats = stats_model(d, s);
  const StatRow* row = nullptr;
  for (const StatRow& r : stats.rows)
    if (r.label == "Average kill time") row = &r;
  ASSERT_TRUE(row);
  EXPECT_EQ(row->value, coach);
}

TEST(StatsTab, BreakdownRowsByMode) {
  // A click run without shots: the counters and no kill rows.
  const StatsModel none = stats_model(finished_drill("mode = click"), {});
  EXPECT_EQ(labels(none), (std::vector<std::string>{"Shots fired", "Hits", "Misses", "Accuracy", "Kills per second"}));
  EXPECT_EQ(none.rows[3].value, "0.0%");
  EXPECT_EQ(none.rows[4].value, "0.00");

  // Halves: 5 kills compare nothing; 6 compare the first 3 with the last 3; 7, 3 with 4.
  EXPECT_EQ(row_of(stats_model(click_run({0.5f, 0.5f, 0.5f, 0.5f, 0.5f}), {}), "Second half vs first"), nullptr);
  const StatsModel six = stats_model(click_run({0.6f, 0.6f, 0.6f, 0.4f, 0.4f, 0.4f}), {});
  const StatRow* half = row_of(six, "Second half vs first");
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->value, "200 ms faster");
  EXPECT_TRUE(same_colour(half->colour, kGoodGreen));
  const StatsModel even = stats_model(click_run({0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}), {});
  EXPECT_EQ(row_of(even, "Second half vs first")->value, "0 ms faster");
  EXPECT_EQ(row_of(even, "Consistency")->value, "± 0 ms");

  // Reaction runs name their kill rows after reactions and have no per-second or flick rows.
  Drill r = click_run({0.5f, 0.7f});
  r.def.mode = Mode::React;
  const std::vector<std::string> rl = labels(stats_model(r, {}));
  EXPECT_NE(std::find(rl.begin(), rl.end(), "Average reaction"), rl.end());
  EXPECT_NE(std::find(rl.begin(), rl.end(), "Slowest reaction"), rl.end());
  EXPECT_EQ(std::find(rl.begin(), rl.end(), "Kills per second"), rl.end());
  EXPECT_EQ(std::find(rl.begin(), rl.end(), "Misses that went past"), rl.end());

  // Tracking: Kills with hp, Escapes without; the halves of 12 buckets.
  Drill t = finished_drill("mode = track\nhp = 1");
  EXPECT_NE(row_of(stats_model(t, {}), "Kills"), nullptr);
  t.def.hp = 0;
  const StatsModel tm = stats_model(t, {});
  EXPECT_NE(row_of(tm, "Escapes"), nullptr);
  EXPECT_EQ(row_of(tm, "Second half vs first")->value, "+0% on target");

  // The report rate needs 20 short gaps; the per-frame row needs a shot judged twice.
  Drill c = click_run({0.5f});
  c.short_gaps = 19;
  c.short_gap_sum = 19.0f / 1000;
  EXPECT_EQ(row_of(stats_model(c, {}), "Mouse reports read"), nullptr);
  c.short_gaps = 20;
  c.short_gap_sum = 20.0f / 1000;
  EXPECT_EQ(row_of(stats_model(c, {}), "Mouse reports read")->value, "1,000 Hz");
  EXPECT_EQ(row_of(stats_model(c, {}), "Clicks a per-frame check gets wrong"), nullptr);
  c.shots = 4;
  const StatsModel judged = stats_model(c, {});
  const StatRow* agreed = row_of(judged, "Clicks a per-frame check gets wrong");
  ASSERT_NE(agreed, nullptr);
  EXPECT_EQ(agreed->value, "None this run");
  EXPECT_FALSE(agreed->coloured);
  c.frame_check_missed = 2;
  c.frame_check_false = 1;
  EXPECT_EQ(row_of(stats_model(c, {}), "Clicks a per-frame check gets wrong")->value, "3 (2 hits, 1 miss)");
}

TEST(StatsTab, ComparisonAndChart) {
  Drill d = click_run({0.5f, 0.5f, 0.5f});
  d.def.name = "A";
  d.score = 300;
  d.misses = 1;
  RunRecord a;
  a.drill = "A";
  a.score = 200;
  a.accuracy = 0.5f;
  a.hits = 4;
  a.misses = 4;
  RunRecord me = a;
  me.score = 300;
  const StatsModel first = stats_model(d, Settings{.runs = {me}});
  EXPECT_FALSE(first.compare_subtitle);
  EXPECT_TRUE(first.comparison.empty());
  ASSERT_EQ(first.scores.size(), 1u);

  const StatsModel m = stats_model(d, Settings{.runs = {a, a, me}});
  ASSERT_TRUE(m.compare_subtitle);
  EXPECT_EQ(*m.compare_subtitle, "Better than 100% of your 2 runs before this one.");
  ASSERT_EQ(m.comparison.size(), 5u);
  const std::pair<const char*, bool> rows[] = {
      {"Score", true}, {"Accuracy", true}, {"Hits", false}, {"Misses", true}, {"Hits per second", false}};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(m.comparison[i].label, rows[i].first);
    EXPECT_EQ(m.comparison[i].at_least_average, rows[i].second) << rows[i].first;
  }
  EXPECT_EQ(m.comparison[1].this_run, "75.0%");
  EXPECT_EQ(m.comparison[1].average, "50.0%");
  EXPECT_EQ(m.scores, (std::vector<float>{200, 200, 300}));  // oldest first, this run last
}

TEST(StatsTab, NegativeScoresKeepTheirSignAndOneRunIsSingular) {
  Drill d = click_run({0.5f, 0.5f, 0.5f});
  d.def.name = "A";
  d.score = 1000;
  RunRecord before;
  before.drill = "A";
  before.score = -200;
  RunRecord me = before;
  me.score = 1000;

  // Scores -200 and 1,000: the chart pads 180 either side, so its guides read -380, 400 and
  // 1,180; the average of the one earlier run is -200.
  TabTexts two;
  draw_stats_tab(d, two.dl, two.anims, Rect{0, 0, 1600, 900}, Settings{.runs = {before, me}}, 1.0f, 1.0f / 60);
  for (const char* label : {"-380", "400", "1,180", "-200"}) EXPECT_TRUE(two.drew(label)) << label;
  EXPECT_FALSE(two.drew("380"));
  EXPECT_FALSE(two.drew("200"));
  EXPECT_TRUE(two.drew("Your last 2 runs"));
  EXPECT_TRUE(two.drew("Better than 100% of your 1 run before this one."));

  TabTexts one;
  draw_stats_tab(d, one.dl, one.anims, Rect{0, 0, 1600, 900}, Settings{.runs = {me}}, 1.0f, 1.0f / 60);
  EXPECT_TRUE(one.drew("Your last 1 run"));
  EXPECT_FALSE(one.drew("Your last 1 runs"));

  // A long negative label moves the chart right rather than leave the card (its left edge at
  // 776: the breakdown takes round(1584 × 0.48) and a 16 px gap).
  before.score = -123'456;
  TabTexts wide;
  draw_stats_tab(d, wide.dl, wide.anims, Rect{0, 0, 1600, 900}, Settings{.runs = {before, me}}, 1.0f, 1.0f / 60);
  for (const char* label : {"-142,124", "-61,228", "19,668"}) {
    bool found = false;
    for (const auto& l : wide.measure.layouts) {
      if (l.text != label) continue;
      found = true;
      EXPECT_GE(l.x, 776 + 6) << label << " leaves the chart's card";
    }
    EXPECT_TRUE(found) << label;
  }
}

TEST(AimTab, CellsHeatAndSentences) {
  // Equal kill times everywhere: every present cell at heat 0.3; no sentence below three cells.
  const AimModel two = aim_model(click_run({0.5f, 0.5f}));
  int present = 0;
  for (const AimCell& c : two.cells) {
    if (!c.present) continue;
    ++present;
    EXPECT_NEAR(c.heat, 0.3f, 1e-5f);
    EXPECT_EQ(c.value_text, "500 ms");
    EXPECT_EQ(c.note, "100% acc · 1 kill");
  }
  EXPECT_EQ(present, 2);
  EXPECT_FALSE(two.worst_sentence);

  // Three columns; the right one slower: the heat follows the ratio to the mean of the cells.
  const AimModel three = aim_model(click_run({0.4f, 0.4f, 0.55f}));
  ASSERT_TRUE(three.worst_sentence);
  EXPECT_EQ(*three.worst_sentence, "You're slowest on the right, 100 ms over your average.");
  EXPECT_NEAR(three.cells[5].heat, 1.0f, 1e-5f);  // 22.7 % over the mean: fully red
  EXPECT_NEAR(three.cells[3].heat, 0.0f, 1e-5f);  // 8.9 % under: fully green
  EXPECT_TRUE(same_colour(heat_colour(0.5f), kAmber));
  EXPECT_TRUE(same_colour(heat_colour(0.0f), kGoodGreen));
  EXPECT_TRUE(same_colour(heat_colour(1.0f), kBadRed));

  // The scatter needs three points to draw and four for its headline; without misses the
  // headline says so instead of showing a share of nothing.
  EXPECT_TRUE(three.too_few_points);  // the hand-made flicks have no amplitude
  Drill hits = finished_drill("mode = click");
  for (int i = 0; i < 4; ++i) hits.clicks.push_back({0.1f * i, 0.3f, 0, 0.3f, 0, 0.02f, 0, 0, 1});
  const AimModel all_hit = aim_model(hits);
  EXPECT_FALSE(all_hit.too_few_points);
  ASSERT_TRUE(all_hit.scatter_headline);
  EXPECT_EQ(*all_hit.scatter_headline, "Every plotted shot hit");
  hits.clicks[3].hit = 0;
  hits.clicks[3].view_yaw = 0.33f;
  EXPECT_EQ(*aim_model(hits).scatter_headline, "100% of misses went past");
  hits.clicks.pop_back();
  EXPECT_FALSE(aim_model(hits).scatter_headline);
  EXPECT_TRUE(aim_model(hits).flicks.empty());  // no recorded frames: no paths
  EXPECT_FALSE(aim_model(hits).flick_headline);
}

TEST(AimTab, FlickPathsStayInsideTheirPlot) {
  Settings s = kavix_test::quiet_settings();
  Drill d = drill_new(kavix_test::drill_from("targets = 3\nspawn = box 8 3\ntime = 20", "Flicks"), 5);
  kavix_test::autoplay_and_finish(d, s);
  ASSERT_FALSE(aim_model(d).flicks.empty());
  d.results_time = 10;  // the cards have risen into place

  const Rect r{0, 0, 1400, 800};
  TabTexts t;
  for (int f = 0; f < 120; ++f) {
    t.dl.cmds.clear();
    draw_aim_tab(d, t.dl, t.anims, r, 1.0f, 1.0f / 60);
  }
  // The third card, below the scatter in the right column; its plot starts under the caption.
  const float w1 = std::round((r.w - 16) * 0.46f), h2 = std::round((r.h - 16) * 0.5f);
  const Rect card{r.x + w1 + 16, r.y + h2 + 16, r.w - w1 - 16, r.h - h2 - 16};
  std::size_t segments = 0;
  for (const DrawCmd& c : t.dl.cmds) {
    if (c.kind != DrawKind::Rect || kit_test::rect_cmd(c).rotation == 0) continue;  // a path's segments turn
    ++segments;
    ASSERT_EQ(c.has_clip, 1u);
    EXPECT_GE(c.clip[0], card.x + 16 - 0.01f);
    EXPECT_GE(c.clip[1], card.y + 92 - 0.01f) << "a path can cross the title and the headline";
    EXPECT_LE(c.clip[0] + c.clip[2], card.x + card.w - 16 + 0.01f);
    EXPECT_LE(c.clip[1] + c.clip[3], card.y + card.h - 16 + 0.01f);
  }
  EXPECT_GT(segments, 0u);
}

TEST(ResultsView, BestPillAndRankChips) {
  Drill d = finished_drill("mode = click\nskill = Clicking");
  d.score = 1500;
  struct Pill {
    std::optional<std::int64_t> best;
    const char* text;
    bool burst;
  };
  const Pill pills[] = {{std::nullopt, "First run", false},
                        {1500, "Tied your PB", false},
                        {1200, "New PB  +300", true},
                        {2750, "1,250 off your PB", false}};
  for (const Pill& p : pills) {
    d.earlier_best = p.best;
    const ResultLabel l = best_pill(d);
    EXPECT_EQ(l.text, p.text);
    EXPECT_EQ(l.burst, p.burst);
  }

  EXPECT_EQ(rank_label(3.42f), "Gold 42");
  EXPECT_EQ(rank_label(8.999f), "Reckoning 99");
  EXPECT_EQ(rank_label(-1.0f), "Iron 0");
  struct Chip {
    RankChange change;
    std::optional<float> level;
    const char* text;
    bool burst;
  };
  const Chip chips[] = {
      {{RankChangeKind::Unplaced, 0, 1.2f, 2, 3}, 1.2f, "Clicking: 2 of 3 runs to get placed", false},
      {{RankChangeKind::Placed, 0, 2.12f, 3, 3}, 2.12f, "Clicking placed at Silver 12", true},
      {{RankChangeKind::Up, 2.9f, 3.1f, 0, 0}, 4.0f, "Clicking ranked up to Gold 10", true},
      {{RankChangeKind::Down, 3.1f, 2.9f, 0, 0}, 1.0f, "Clicking dropped to Silver 90", false},
      {{RankChangeKind::Same, 3.39f, 3.42f, 0, 0}, 3.5f, "Clicking Gold 42   +3", false},
      {{RankChangeKind::Same, 3.47f, 3.42f, 0, 0}, 3.5f, "Clicking Gold 42   -5", false},
      {{RankChangeKind::Same, 3.42f, 3.42f, 0, 0}, 3.5f, "Clicking Gold 42   no change", false},
      {{RankChangeKind::None, 0, 0, 0, 0}, 4.5f, "Played at Platinum", false},
      {{RankChangeKind::None, 0, 0, 0, 0}, std::nullopt, "Not rated", false},
  };
  for (const Chip& c : chips) {
    d.skill_rank_change = c.change;
    d.level = c.level;
    const ResultLabel l = skill_chip(d);
    EXPECT_EQ(l.text, c.text);
    EXPECT_EQ(l.burst, c.burst);
  }
  d.skill_rank_change = {RankChangeKind::Same, 3.39f, 3.42f, 0, 0};
  EXPECT_TRUE(same_colour(skill_chip(d).colour, kGoodGreen));

  d.overall_rank_change = {RankChangeKind::Same, 3, 3.1f, 0, 0};
  EXPECT_FALSE(overall_chip(d));
  d.overall_rank_change = {RankChangeKind::Up, 3, 4.1f, 0, 0};
  EXPECT_EQ(overall_chip(d)->text, "Overall up to Platinum");
  d.overall_rank_change = {RankChangeKind::Placed, 0, 4.1f, 0, 0};
  EXPECT_EQ(overall_chip(d)->text, "Overall rank: Platinum 10");
}

// The drill's name on the results: the header's name line (the run's length beside it) and the
// replay viewer's heading (" · replay" after it), at every window a player may have. A long name
// ends in "..." where its line ends; the text beside it stays whole and on screen.
TEST(ResultsView, ALongNameEndsInAnEllipsisAndWhatFollowsItStaysOnScreen) {
  std::string long_name;
  while (long_name.size() < 5000) long_name += "Long drill name ";
  const Settings settings = kavix_test::quiet_settings();
  const int windows[][2] = {{1280, 720}, {1366, 768}, {1920, 1080}, {2560, 1440}, {3440, 1440}};
  for (const auto& px : windows) {
    const float scale = ui_scale_for_height(px[1]);
    const float W = static_cast<float>(px[0]) / scale, H = static_cast<float>(px[1]) / scale;
    const float cw = std::fmin(W - 120, 1560), L = std::round((W - cw) / 2), R = L + cw;
    const float pw = std::fmin(W - 160, 1320.0f), CR = (W - pw) / 2 + pw - 40;  // the replay panel's text column
    for (const std::string& name : {long_name, std::string("Short")}) {
      const std::string where = std::to_string(px[0]) + "x" + std::to_string(px[1]) + " " + name.substr(0, 5);
      Drill d = finished_drill("mode = click\ntime = 5");
      d.def.name = name;
      d.results_time = 5;
      d.replay_frames = {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}};

      // The header: "{name} 5 second run", 12 px apart, ending inside the content's right edge.
      TabTexts header;
      draw_results_view(d, header.dl, header.anims, FrameInput{}, W, H, settings, 1.0f / 60);
      std::optional<kit_test::FakeMeasure::Layout> shown, length;
      for (const auto& l : header.measure.layouts) {
        if (l.text.starts_with(name.substr(0, 4))) shown = l;
        if (l.text == "5 second run") length = l;
      }
      ASSERT_TRUE(shown && length) << where;
      EXPECT_EQ(shown->x, L + 4) << where;
      EXPECT_LE(shown->x + header.measure.measure(shown->text, 18) + 12, length->x + 0.01f) << where;
      EXPECT_LE(length->x + 120, R + 0.01f) << where;  // 12 characters
      EXPECT_LE(R, W) << where;
      EXPECT_EQ(shown->text.ends_with("..."), name == long_name) << where;
      if (name != long_name) {
        EXPECT_EQ(shown->text, name);
      }

      // The replay viewer's heading.
      open_replay(d);
      TabTexts replay;
      draw_replay_viewer(d, replay.dl, replay.anims, FrameInput{}, W, H, settings, 1.0f / 60);
      std::optional<kit_test::FakeMeasure::Layout> heading;
      for (const auto& l : replay.measure.layouts)
        if (l.text.ends_with(" · replay")) heading = l;
      ASSERT_TRUE(heading) << where;
      EXPECT_LE(heading->x + replay.measure.measure(heading->text, 13.5f), CR + 0.01f) << where;
      EXPECT_EQ(heading->text.starts_with(name + " "), name != long_name) << where;
    }
  }
}

TEST(ReplayViewer, PlaybackSteps) {
  ReplayView v;
  EXPECT_EQ(v.speed, 1u);
  step_replay_speed(v, +1);
  step_replay_speed(v, +1);
  EXPECT_EQ(v.speed, 2u);
  step_replay_speed(v, -1);
  step_replay_speed(v, -1);
  step_replay_speed(v, -1);
  EXPECT_EQ(v.speed, 0u);
  skip_replay(v, -2, 10);
  EXPECT_EQ(v.time, 0.0f);
  v.time = 9;
  skip_replay(v, +2, 10);
  EXPECT_EQ(v.time, 10.0f);
  // Pressing play at the end starts over; pausing keeps the place.
  v.playing = false;
  toggle_replay_playing(v, 10);
  EXPECT_TRUE(v.playing);
  EXPECT_EQ(v.time, 0.0f);
  v.time = 4;
  toggle_replay_playing(v, 10);
  EXPECT_FALSE(v.playing);
  EXPECT_EQ(v.time, 4.0f);
}
