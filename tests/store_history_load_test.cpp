// The run history read apart from the rest of the settings: on several threads when it is long,
// and behind the first frames at start-up, joining the settings before the intro shows it, with
// nothing saved meanwhile.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "menu/app.h"
#include "menu/intro.h"
#include "store/run_queries.h"
#include "store/settings_file.h"
#include "temp_data_folder.h"

using namespace kavix;
namespace fs = std::filesystem;

namespace {

// A settings file of n run lines (scores 0..n-1, two drills) after a goal line.
std::string history_text(std::size_t n) {
  std::string text = "goal=7\n";
  for (std::size_t i = 0; i < n; ++i) {
    RunRecord r;
    r.drill = i % 2 == 0 ? "Hub Flick" : "Smooth Strafe";
    r.skill = i % 2 == 0 ? "Clicking" : "Tracking";
    r.score = static_cast<std::int64_t>(i);
    r.when_unix = 1700000000 + i;
    r.rating = 3.0f;
    text += "run=" + format_run_line(r) + "\n";
  }
  return text;
}

std::string read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

// A long history is read in parts; damaged lines anywhere (in the first part, the last, at a
// part's edge) cost only themselves and every other run keeps its place.
TEST(StoreHistoryLoad, ALongHistoryReadsInOrderWhateverItsDamagedLines) {
  constexpr std::size_t kRuns = 20000;
  std::istringstream lines(history_text(kRuns));
  std::string text;
  std::size_t damaged = 0;
  std::size_t i = 0;
  for (std::string line; std::getline(lines, line);) {
    const bool run_line = line.rfind("run=", 0) == 0;
    // Lines 0, 4999, 5000, 12345 and the last lose their parts after the fourth.
    if (run_line && (i == 0 || i == 4999 || i == 5000 || i == 12345 || i == kRuns - 1)) {
      line = "run=1,2,3,4";
      ++damaged;
    }
    if (run_line) ++i;
    text += line + "\r\n";
  }
  const Settings s = parse_settings(text);
  EXPECT_EQ(s.goal, 7u);
  ASSERT_EQ(s.runs.size(), kRuns - damaged);
  std::int64_t previous = -1;
  for (const RunRecord& r : s.runs) {
    ASSERT_GT(r.score, previous);
    previous = r.score;
  }
  EXPECT_EQ(s.runs.front().score, 1);
  EXPECT_EQ(s.runs.back().score, static_cast<std::int64_t>(kRuns - 2));
}

// At start-up the history comes behind the first frames: until it is in, the app holds no runs
// and saves nothing (a save then would write a file without its history); the intro's first line
// about the history finds it in, and so does the menu after a skip.
TEST(StoreHistoryLoad, TheHistoryJoinsBeforeTheIntroShowsItAndNothingIsSavedBefore) {
  constexpr std::size_t kRuns = 10000;
  struct Case {
    const char* what;
    float press_at;  // a press (skip) in the first frame at or after this time; negative: none
    bool worker;     // the worker is started after the first frame, as the game does
  };
  const Case cases[] = {{"the intro plays", -1.0f, true},
                        {"a press skips it at once", 0.3f, true},
                        {"no worker was started", -1.0f, false}};
  for (const Case& c : cases) {
    TempDataFolder tmp;
    fs::create_directories(tmp.folder());
    const std::string text = history_text(kRuns);
    std::ofstream(tmp.cfg(), std::ios::binary) << text;

    App app = app_new(0, nullptr, HistoryRead::Behind);
    app.settings.sound = false;
    EXPECT_TRUE(app.settings.history_pending) << c.what;
    EXPECT_TRUE(app.settings.runs.empty()) << c.what;
    app.settings.goal = 9;
    request_save(*app.saver, app.settings);
    EXPECT_EQ(flush_saves(*app.saver, app.settings), SaveError::None) << c.what;
    EXPECT_EQ(read_bytes(tmp.cfg()), text) << c.what << ": a save before the history was in";

    FrameInput in;
    in.dt = 1.0f / 60.0f;
    in.view_size[0] = 1920;
    in.view_size[1] = 1080;
    bool pressed = false;
    while (app.intro_t < kIntroHistoryShownAt) {
      in.any_press = c.press_at >= 0 && !pressed && app.intro_t >= c.press_at;
      pressed = pressed || in.any_press;
      DrawList dl;
      app_frame(app, dl, in);
      if (c.worker) start_reading_history(app);
    }
    EXPECT_FALSE(app.settings.history_pending) << c.what;
    EXPECT_EQ(app.settings.runs.size(), kRuns) << c.what;
    EXPECT_EQ(recent_drill_scores(app.settings, "Smooth Strafe", 1), std::vector<float>{kRuns - 1.0f}) << c.what;

    request_save(*app.saver, app.settings);
    EXPECT_EQ(flush_saves(*app.saver, app.settings), SaveError::None) << c.what;
    const Settings back = load_settings();
    EXPECT_EQ(back.goal, 9u) << c.what;
    EXPECT_EQ(back.runs.size(), kRuns) << c.what;
  }
}

// A long file is read only up to its first run line before the first frame; the whole file, read
// behind it, still has the last word: a settings line after the runs (a hand edit) is taken, and a
// file that turns out unusable is set aside with its notice shown, as a load at once would.
TEST(StoreHistoryLoad, TheWholeFileReadBehindTheFirstFrameStillHasTheLastWord) {
  constexpr std::size_t kRuns = 10000;  // far more than the start read at once
  struct Case {
    const char* what;
    std::string tail;       // written after the run lines
    std::uint32_t goal;     // the goal once the history is in
    std::size_t runs;       // the runs then
    bool set_aside;         // the file was set aside, its notice shown
  };
  const Case cases[] = {
      {"runs only", "", 7, kRuns, false},
      {"a goal line after the runs", "goal=3\n", 3, kRuns, false},
      {"a byte that is not UTF-8 after the runs", "run=\xff\n", Settings{}.goal, 0, true},
  };
  for (const Case& c : cases) {
    TempDataFolder tmp;
    fs::create_directories(tmp.folder());
    std::ofstream(tmp.cfg(), std::ios::binary) << history_text(kRuns) << c.tail;

    App app = app_new(0, nullptr, HistoryRead::Behind);
    app.settings.sound = false;
    EXPECT_EQ(app.settings.goal, 7u) << c.what << ": the start's settings";
    EXPECT_FALSE(app.settings.file_notice) << c.what;
    FrameInput in;
    in.dt = 1.0f / 60.0f;
    in.view_size[0] = 1920;
    in.view_size[1] = 1080;
    while (app.intro_t < kIntroHistoryShownAt) {
      DrawList dl;
      app_frame(app, dl, in);
      start_reading_history(app);
    }
    EXPECT_FALSE(app.settings.history_pending) << c.what;
    EXPECT_EQ(app.settings.goal, c.goal) << c.what;
    EXPECT_EQ(app.settings.runs.size(), c.runs) << c.what;
    EXPECT_EQ(fs::exists(tmp.folder() / "kavix.unreadable.cfg"), c.set_aside) << c.what;
    if (c.set_aside) {
      ASSERT_TRUE(app.settings.file_notice) << c.what;
      EXPECT_EQ(app.toast.text, app.settings.file_notice) << c.what;
    } else {
      EXPECT_EQ(load_settings().runs.size(), c.runs) << c.what << ": a load at once reads the same";
    }
  }
}
