// The end of a counted run: best scores, the history record, the save, the motion analysis
// feeding the watch, and the rank changes.
#include <gtest/gtest.h>

#include <filesystem>

#include "drill/bot_aim.h"
#include "drill/builtin_drills.h"
#include "drill/drills_file.h"
#include "drill/run_end.h"
#include "drill_run_fixture.h"
#include "results/rank_changes.h"
#include "store/settings_file.h"
#include "temp_data_folder.h"

using namespace kavix;
using namespace kavix_test;

namespace {

RunRecord stored(const std::string& drill, std::int64_t score, const std::string& skill = "Clicking",
                 float rating = -1.0f) {
  RunRecord r;
  r.drill = drill;
  r.skill = skill;
  r.score = score;
  r.rating = rating;
  return r;
}

// Plays a short drill to its end; the bot shoots when `play` is set, else nobody touches it.
Drill finish(const std::string& lines, Settings& s, bool play) {
  Drill d = drill_new(drill_from(lines + "\ntime = 5", "End"), 17);
  if (play) {
    autoplay_and_finish(d, s);
  } else {
    play_countdown(d, s);
    while (d.phase != RunPhase::Finished) update_and_finish(d, 0.01f, {}, s);
  }
  return d;
}

}  // namespace

TEST(DrillRunEnd, BestScoresDecideTheNewBest) {
  struct Case {
    const char* what;
    std::vector<RunRecord> history;
    std::optional<std::int64_t> earlier;
    bool new_best;
  };
  // An untouched click drill ends with score 0.
  const Case cases[] = {
      {"first run of the drill", {stored("Other", 500)}, std::nullopt, true},
      {"a tie is not a new best", {stored("End", 0), stored("Other", 900)}, 0, false},
      {"below the best", {stored("End", 40), stored("End", 10)}, 40, false},
      {"names match byte for byte", {stored("end", 40)}, std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings s = quiet_settings();
    s.runs = c.history;
    const Drill d = finish("spawn = center", s, false);
    EXPECT_EQ(d.earlier_best, c.earlier);
    EXPECT_EQ(d.new_best, c.new_best);
    EXPECT_EQ(s.runs.size(), c.history.size() + 1);
  }
}

TEST(DrillRunEnd, CountedRunJoinsTheHistoryAndIsSaved) {
  TempDataFolder folder;
  Settings s = quiet_settings();
  s.demo = false;
  const Drill d = finish("spawn = center\nskill = Precision", s, false);
  ASSERT_EQ(s.runs.size(), 1u);
  const RunRecord& r = s.runs[0];
  EXPECT_EQ(r.drill, "End");
  EXPECT_EQ(r.skill, "Precision");
  EXPECT_EQ(r.score, d.score);
  EXPECT_EQ(r.hits, 0u);
  EXPECT_EQ(r.accuracy, 0.0f);
  EXPECT_GT(r.when_unix, 1'600'000'000u);
  // No kill gives no level: rating -1 and no rank change.
  EXPECT_FALSE(d.level.has_value());
  EXPECT_EQ(r.rating, -1.0f);
  EXPECT_EQ(d.skill_rank_change.kind, RankChangeKind::None);
  EXPECT_EQ(d.overall_rank_change.kind, RankChangeKind::None);
  EXPECT_TRUE(d.coach.has_value());
  EXPECT_TRUE(std::filesystem::exists(folder.cfg()));
  EXPECT_EQ(load_settings_from(folder.cfg()).runs.size(), 1u);
}

TEST(DrillRunEnd, MissesAndEscapesCountTogetherAndTrackAccuracyIsTimeOnTarget) {
  Settings s = quiet_settings();
  const Drill click = finish("spawn = box 8 3\nlife = 0.8\ntargets = 2", s, false);
  EXPECT_GT(click.escapes, 0u);
  EXPECT_EQ(s.runs.back().misses, click.misses + click.escapes);
  EXPECT_EQ(s.runs.back().accuracy, 0.0f);  // escapes do not enter the accuracy

  // The view starts on a centre target: a whole track run on target, whatever the clicks did.
  Drill track = drill_new(drill_from("mode = track\nspawn = center\ntime = 5", "Track"), 1);
  play_countdown(track, s);
  const InputSample clicks[] = {shot(0.005f), shot(0.002f)};
  while (track.phase != RunPhase::Finished) update_and_finish(track, 0.01f, clicks, s);
  EXPECT_NEAR(run_accuracy(track), 1.0f, 1e-4f);
  EXPECT_NEAR(s.runs.back().accuracy, 1.0f, 1e-4f);
}

TEST(DrillRunEnd, PreviewRunsAndFinderRunsKeepNoRecord) {
  Settings s = quiet_settings();
  Drill d = drill_new(drill_from("spawn = center\ntime = 5"), 3);
  d.records = false;
  d.aim_trace.emplace();
  EXPECT_FALSE(autoplay_run(d, s));  // no hand-off is due
  EXPECT_EQ(d.phase, RunPhase::Finished);
  EXPECT_TRUE(s.runs.empty());
  EXPECT_TRUE(d.aim_trace.has_value());  // nobody took it out
  EXPECT_FALSE(d.earlier_best.has_value());
}

TEST(DrillRunEnd, FlickRunFeedsTheWatchAndGetsItsLevel) {
  Settings s = quiet_settings();
  Drill d = drill_new(drill_from("targets = 3\nspawn = box 8 3\ntime = 20", "Flicks"), 5);
  d.aim_trace.emplace();
  d.aim_trace->reserve(16384);
  autoplay_and_finish(d, s);
  EXPECT_FALSE(d.aim_trace.has_value());
  EXPECT_GT(d.kills.size(), 10u);
  EXPECT_EQ(s.watch.run_count, 1u);
  EXPECT_GT(s.watch.h_weight, 0.0f);
  // Enough kills for a level: it is the stored rating and starts the skill's placement.
  ASSERT_TRUE(d.level.has_value());
  EXPECT_EQ(s.runs.back().rating, *d.level);
  EXPECT_EQ(d.skill_rank_change.kind, RankChangeKind::Unplaced);
  EXPECT_EQ(d.skill_rank_change.after, *d.level);
  EXPECT_EQ(d.skill_rank_change.rated, 1u);
  EXPECT_EQ(d.overall_rank_change.kind, RankChangeKind::None);

  // A drill the analysis does not read leaves the watch alone.
  Settings t = quiet_settings();
  Drill moving = drill_new(drill_from("spawn = box 8 3\nmove = strafe 2\ntime = 5"), 5);
  moving.aim_trace.emplace();
  autoplay_and_finish(moving, t);
  EXPECT_EQ(t.watch.run_count, 0u);
}

TEST(DrillRunEnd, RankChangesFollowTheSkillsRatings) {
  struct Case {
    const char* what;
    std::vector<float> ratings_before;  // Clicking runs, oldest first
    float level;
    RankChangeKind skill, overall;
    float before, after;  // skill means (Up, Down, Same) or the placed rating
  };
  const Case cases[] = {
      {"first rated run", {}, 2.0f, RankChangeKind::Unplaced, RankChangeKind::None, 0.0f, 2.0f},
      {"second", {2.0f}, 2.5f, RankChangeKind::Unplaced, RankChangeKind::None, 0.0f, 2.5f},
      {"third places the rank", {2.0f, 2.5f}, 3.0f, RankChangeKind::Placed, RankChangeKind::Placed, 0.0f, 2.5f},
      {"crossing into tier 3", {2.9f, 2.9f, 2.9f, 2.9f, 2.9f}, 3.9f, RankChangeKind::Up, RankChangeKind::Up, 2.9f,
       3.1f},
      {"falling to tier 1", {2.0f, 2.0f, 2.0f}, -0.0f, RankChangeKind::Down, RankChangeKind::Down, 2.0f, 1.5f},
      {"same tier", {4.1f, 4.2f, 4.3f}, 4.4f, RankChangeKind::Same, RankChangeKind::Same, 4.2f, 4.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings s = quiet_settings();
    for (const float r : c.ratings_before) s.runs.push_back(stored("A", 1, "Clicking", r));
    const RankBaseline before = rank_baseline(s, "Clicking");
    s.runs.push_back(stored("A", 1, "Clicking", c.level));
    const RankChanges got = rank_changes_after(s, "Clicking", before, c.level);
    EXPECT_EQ(got.skill.kind, c.skill);
    EXPECT_EQ(got.overall.kind, c.overall);
    EXPECT_NEAR(got.skill.after, c.after, 1e-5f);
    if (c.skill == RankChangeKind::Unplaced) {
      EXPECT_EQ(got.skill.rated, c.ratings_before.size() + 1);
      EXPECT_EQ(got.skill.needed, 3u);
    } else if (c.skill != RankChangeKind::Placed) {
      EXPECT_NEAR(got.skill.before, c.before, 1e-5f);
    }
  }
}

// Every counted built-in run reaches the analysis: the bot's run of each built-in drill gets a
// coach text and aim features that are really measured, and a rating wherever the run gives
// enough to judge (the bot fires before the cue in the two cue drills, which leaves too few
// reaction times there).
TEST(DrillRunEnd, CountedBuiltinRunsCarryTheirAnalysis) {
  const DrillLoad load = parse_drills(builtin_drills_text());
  int rated = 0, with_features = 0;
  for (const DrillDef& def : load.drills) {
    SCOPED_TRACE(def.name);
    Settings s = quiet_settings();
    Drill d = drill_new(def, 0x5eed);
    autoplay_and_finish(d, s);
    ASSERT_EQ(s.runs.size(), 1u);
    ASSERT_TRUE(d.coach.has_value());
    EXPECT_FALSE(d.coach->summary.empty());
    const RunRecord& r = s.runs[0];
    if (r.rating >= 0.0f) {
      ++rated;
      EXPECT_LT(r.rating, 9.0f);
      EXPECT_EQ(r.rating, d.level.value_or(-1.0f));
    }
    int measured = 0;
    for (auto member : kAimFeatureMembers) measured += std::isfinite(r.features.*member) ? 1 : 0;
    if (measured > 0) ++with_features;
  }
  EXPECT_EQ(rated, 62);
  EXPECT_EQ(with_features, 64);
}
