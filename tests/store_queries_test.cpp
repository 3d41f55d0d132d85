/*
 * Tests the queries over a Settings run history: recent scores and ratings, per-skill and overall
 * ranks, runs per day, play streaks, and CSV export with its guarding of cells against spreadsheet
 * formulas. It also covers player name cleaning, new player ids and favourite toggling. Helpers
 * build RunRecords stamped one hour into a chosen day counted from the Unix epoch, with kToday as
 * the test's fixed current day, so every expected timestamp is known.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numeric>
#include <set>

#include "store/csv_export.h"
#include "store/favourites.h"
#include "store/player_id.h"
#include "store/player_name.h"
#include "store/run_queries.h"
#include "store/settings.h"
#include "temp_data_folder.h"

using namespace kavix;

namespace {

constexpr std::uint64_t kDay = 86400;
constexpr std::uint64_t kToday = 20000;

RunRecord run(std::string drill, std::string skill, std::int64_t score, float rating,
              std::uint64_t day = kToday) {
  RunRecord r;
  r.drill = std::move(drill);
  r.skill = std::move(skill);
  r.score = score;
  r.rating = rating;
  // kToday gives 20000 * 86400 + 3600 = 1728003600, the stamp seen in the CSV rows below.
  r.when_unix = day * kDay + 3600;
  return r;
}

// One unrated Voduderu run per entry, each entry counted in days back from kToday; repeated
// entries put several runs on one day.
std::vector<RunRecord> runs_on_days(std::initializer_list<std::uint64_t> days_ago) {
  std::vector<RunRecord> runs;
  for (auto ago : days_ago) runs.push_back(run("Voduderu", "Clicking", 1, -1, kToday - ago));
  return runs;
}

Settings history_of(std::vector<RunRecord> runs) {
  Settings s;
  s.runs = std::move(runs);
  return s;
}

}  // namespace

TEST(StoreQueries, RecentScoresAndRanks) {
  Settings s;
  for (int i = 0; i < 8; ++i) s.runs.push_back(run("Voduderu", "Clicking", i, static_cast<float>(i)));
  s.runs.push_back(run("voduderu", "Clicking", 100, -1));    // another drill: names match byte for byte
  s.runs.push_back(run("Hub Flick", "Tracking", 5, 2.0f));
  s.runs.push_back(run("Hub Flick", "Tracking", 6, std::nanf("")));
  s.runs.push_back(run("Hub Flick", "Tracking", 7, 4.0f));
  EXPECT_EQ(recent_drill_scores(s, "Voduderu", 3), (std::vector<float>{7, 6, 5}));
  // The NaN-rated run with score 6 still counts as a score; only ratings skip it.
  EXPECT_EQ(recent_drill_scores(s, "Hub Flick", 10), (std::vector<float>{7, 6, 5}));
  EXPECT_TRUE(recent_drill_scores(s, "Nothing", 3).empty());
  // Newest first; the NaN rating is skipped, leaving 4 and 2.
  EXPECT_EQ(recent_skill_ratings(s, "Tracking", 5), (std::vector<float>{4, 2}));
  // Clicking's five newest rated runs (7..3) give 5; Tracking has two ratings and is left out.
  EXPECT_EQ(skill_rank_means(s), (std::vector<float>{5.0f}));
  EXPECT_EQ(skill_rank(s, "Tracking"), std::nullopt);
  EXPECT_EQ(overall_rank(s), 5.0f);
  // Tracking now has three ratings (2, 4, 3), mean 3, and joins the ranks; overall becomes (5 + 3)
  // / 2 = 4.
  s.runs.push_back(run("Hub Flick", "Tracking", 8, 3.0f));
  EXPECT_EQ(skill_rank_means(s), (std::vector<float>{5.0f, 3.0f}));
  EXPECT_EQ(skill_rank(s, "Tracking"), 3.0f);
  EXPECT_EQ(overall_rank(s), 4.0f);
  EXPECT_EQ(overall_rank(Settings{}), std::nullopt);

  // Answers follow the history however it changes: replaced by one as long, cut short, or copied.
  const std::size_t n = s.runs.size();
  s.runs.assign(n, run("Reflex Snap", "Reaction", 9, 6.0f));
  EXPECT_TRUE(recent_drill_scores(s, "Voduderu", 3).empty());
  EXPECT_EQ(recent_drill_scores(s, "Reflex Snap", 2), (std::vector<float>{9, 9}));
  EXPECT_EQ(skill_rank_means(s), (std::vector<float>{6.0f}));
  s.runs.resize(2);
  EXPECT_EQ(rated_run_count(s, "Reaction"), 2u);
  // Two rated runs give no rank; the copy's third rating gives (6 + 6 + 3) / 3 = 5, while the
  // original keeps its count of 2.
  EXPECT_EQ(skill_rank(s, "Reaction"), std::nullopt);
  Settings copy = s;
  copy.runs.push_back(run("Reflex Snap", "Reaction", 3, 3.0f));
  EXPECT_EQ(skill_rank(copy, "Reaction"), 5.0f);
  EXPECT_EQ(rated_run_count(s, "Reaction"), 2u);
}

TEST(StoreQueries, RunsPerDayAndStreak) {
  std::vector<RunRecord> runs = runs_on_days({0, 0, 1, 13, 14});
  // Index 13 is today and index 0 is thirteen days ago; the run fourteen days ago and tomorrow's
  // run fall outside, leaving 4 of the 6 runs counted.
  runs.push_back(run("Voduderu", "Clicking", 1, -1, kToday + 1));  // stamped tomorrow
  const auto counts = runs_per_day_on(history_of(runs), 14, kToday);
  ASSERT_EQ(counts.size(), 14u);
  EXPECT_EQ(counts[13], 2u);
  EXPECT_EQ(counts[12], 1u);
  EXPECT_EQ(counts[0], 1u);
  EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0u), 4u);

  struct Case { std::vector<RunRecord> runs; std::uint64_t today; std::uint32_t want; };
  std::vector<RunRecord> with_future = runs_on_days({0, 1});
  with_future.push_back(run("X", "", 1, -1, kToday + 3));
  const Case cases[] = {
      {{}, kToday, 0},
      {runs_on_days({1, 2, 3}), kToday, 3},        // no run today yet: the streak is still alive
      {runs_on_days({0, 1, 2, 3}), kToday, 4},
      {runs_on_days({3, 0, 2, 1, 0}), kToday, 4},  // order does not matter
      {runs_on_days({2, 3, 4}), kToday, 0},        // a day passed without a run
      {runs_on_days({0, 2}), kToday, 1},
      {with_future, kToday, 2},                    // a clock that jumped ahead does not hide today
      {{run("X", "", 1, -1, 0)}, 0, 1},             // a clock before 1970 counts as day 0
      {{}, 0, 0},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(play_streak_days_on(history_of(cases[i].runs), cases[i].today), cases[i].want) << "case " << i;
}

TEST(StoreQueries, CsvExport) {
  EXPECT_EQ(csv_field("Go / No-Go"), "Go / No-Go");
  EXPECT_EQ(csv_field("a,b"), "\"a,b\"");
  // A field holding a quote is wrapped in quotes with each inner quote doubled.
  EXPECT_EQ(csv_field("say \"hi\""), "\"say \"\"hi\"\"\"");

  // Player-typed names open in a spreadsheet as text in one cell: no formula runs, no row splits.
  const std::pair<const char*, const char*> fields[] = {
      {"=1+1", "'=1+1"},
      {"+cmd|' /C calc'!A0", "'+cmd|' /C calc'!A0"},
      {"-2+3", "'-2+3"},
      {"@SUM(A1:A9)", "'@SUM(A1:A9)"},
      {"\tTab first", "'\tTab first"},
      {"\rCR first", "\"'\rCR first\""},
      {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
      {"Flick\rShot", "\"Flick\rShot\""},
      {"Flick\nShot", "\"Flick\nShot\""},
      {"Line\r\nBreak", "\"Line\r\nBreak\""},
      {"-5", "-5"},  // numbers stay numbers
      {"+2.5", "+2.5"},
      {"-", "'-"},
      {"-1.", "'-1."},
      {"A=B", "A=B"},  // only the first character counts
      {"", ""},
  };
  for (const auto& [text, want] : fields) EXPECT_EQ(csv_field(text), want) << text;
  // The text after the first newline is the single data row; rating -1 leaves its cell empty and
  // accuracy is written with four decimals.
  const std::string one_row = format_runs_csv(std::vector<RunRecord>{run("=Flick\rShot", "Click\ning", 1, -1)});
  EXPECT_EQ(one_row.substr(one_row.find('\n') + 1), "1728003600,\"'=Flick\rShot\",\"Click\ning\",1,0.0000,0,0,\n");

  std::vector<RunRecord> runs = {run("Go / No-Go", "Reaction", 120, 2.345f), run("Q\"x", "A,B", -3, -1)};
  runs[0].accuracy = 0.8f;
  runs[0].hits = 12;
  runs[0].misses = 3;
  const std::string want =
      "when_unix,drill,skill,score,accuracy,hits,misses,rating\n"
      "1728003600,Go / No-Go,Reaction,120,0.8000,12,3,2.35\n"
      "1728003600,\"Q\"\"x\",\"A,B\",-3,0.0000,0,0,\n";
  EXPECT_EQ(format_runs_csv(runs), want);

  TempDataFolder tmp;
  // The file goes into the temporary data folder as kavix-runs.csv and its path is returned.
  const auto path = export_runs_csv(runs);
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, tmp.folder() / "kavix-runs.csv");
  std::ifstream in(*path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), want);

  std::filesystem::remove(*path);
  // A directory at the file's path makes the write fail, so export returns an empty optional.
  std::filesystem::create_directories(*path);  // a folder in the way: the write fails
  EXPECT_FALSE(export_runs_csv(runs));
}

TEST(StoreQueries, PlayerNameIdAndStars) {
  const std::pair<const char*, const char*> names[] = {
      {"  Ace_Player-01.!?", "Ace_Player-01."},
      {"abcdefghijklmnopqrst", "abcdefghijklmnop"},
      {"Zo\xc3\xab B\xc3\xa9", "Zo B"},  // accented letters dropped
      {"   ", ""},
  };
  // Leading spaces and "!?" are dropped and the name is cut to 16 characters, as the second pair
  // shows.
  for (auto [in, want] : names) EXPECT_EQ(clean_player_name(in), want) << in;

  std::set<std::string> ids;
  for (int i = 0; i < 50; ++i) {
    // Each id is 32 lowercase hex digits, and 50 draws give 50 different ids.
    const std::string id = new_player_id();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 50u);

  Settings s;
  s.favs = {"A", "B"};
  toggle_favourite(s, "C");
  // Toggling a name in twice removes it again; toggling an existing one twice moves it to the end.
  toggle_favourite(s, "C");
  EXPECT_EQ(s.favs, (std::vector<std::string>{"A", "B"}));
  toggle_favourite(s, "A");
  toggle_favourite(s, "A");
  EXPECT_EQ(s.favs, (std::vector<std::string>{"B", "A"}));
  s.favs = {"X", "B", "X"};
  // One toggle removes every copy of a repeated name.
  toggle_favourite(s, "X");
  EXPECT_EQ(s.favs, (std::vector<std::string>{"B"}));
}
