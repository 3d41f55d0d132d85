// The run branch of the main view on a finished run: the results' tab keys wait 0.35 s, a click
// waits as long, "Watch it back" opens the viewer whose keys then act on it, and the coach's
// Apply sets the suggested sensitivity with its toast. The end of a counted run with its
// analyses held on their worker: a later frame finishes it, and the results shown meanwhile
// take nothing back.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>

#include "drill_run_fixture.h"
#include "games/game_table.h"
#include "kit/widget_behaviour.h"
#include "kit_cmds.h"
#include "menu/app.h"
#include "menu/drill_start.h"
#include "menu/main_view.h"
#include "menu/run_branch.h"
#include "results/results_stats.h"
#include "results/results_view.h"
#include "results/summary_tab.h"
#include "run_end_gate.h"
#include "temp_data_folder.h"

using namespace kavix;

namespace {

constexpr float kW = 1920, kH = 1080, kDt = 1.0f / 60.0f;

class RunBranch : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = app_new();
    app_.settings.demo = true;  // nothing saved or posted
    app_.drills = {kavix_test::drill_from("mode = click\nspawn = center\ntime = 5", "Short")};
    start_drill(app_, 0);
    ASSERT_TRUE(app_.drill);
    autoplay_run(*app_.drill, app_.settings);
    ASSERT_EQ(app_.drill->phase, RunPhase::Finished);
  }

  // One frame of the branch with the pointer at (x, y), pressed or not, and the keys given.
  void frame(float x, float y, bool click, std::vector<MenuKey> keys = {}) {
    FrameInput in;
    in.view_size[0] = kW;
    in.view_size[1] = kH;
    in.dt = kDt;
    in.mouse[0] = x;
    in.mouse[1] = y;
    in.clicked = click;
    in.held = click;
    in.menu_keys = std::move(keys);
    DrawList dl;
    dl.mouse[0] = x;
    dl.mouse[1] = y;
    dl.clicked = click;
    dl.held = click;
    begin_widget_frame(app_.anims);
    run_branch(app_, dl, in);
  }
  void frames_until(float results_time) {
    while (app_.drill && app_.drill->results_time < results_time) frame(-100, -100, false);
  }
  // Hover for a frame, then press.
  void click_at(float x, float y) {
    frame(x, y, false);
    frame(x, y, true);
  }

  TempDataFolder data_;
  App app_;
};

// The results layout at 1920 × 1080: content 180..1740, top 65, buttons from y 965.
constexpr float kButtonY = 1080 - 65 - 50 + 25;

}  // namespace

TEST_F(RunBranch, TabKeysAndClicksWaitForTheResults) {
  frames_until(0.2f);
  frame(-100, -100, false, {{MenuKeyCode::Right, 0}});
  EXPECT_EQ(app_.drill->results_tab, 0u);
  click_at(180 + 90, kButtonY);  // Play again, too early
  ASSERT_TRUE(app_.drill);
  EXPECT_EQ(app_.drill->phase, RunPhase::Finished);

  frames_until(0.4f);
  const MenuKey right{MenuKeyCode::Right, 0}, left{MenuKeyCode::Left, 0};
  frame(-100, -100, false, {right, right, right});
  EXPECT_EQ(app_.drill->results_tab, 2u);  // never past Aim
  frame(-100, -100, false, {left, left, left});
  EXPECT_EQ(app_.drill->results_tab, 0u);
  // A click on the Stats tab of the strip (R − 396 + 132 .. + 132, T + 68 .. T + 118).
  click_at(1740 - 396 + 132 + 66, 65 + 93);
  EXPECT_EQ(app_.drill->results_tab, 1u);
}

TEST_F(RunBranch, WatchItBackAndTheViewersKeys) {
  frames_until(0.6f);
  click_at(180 + 276 + 90, kButtonY);
  ASSERT_TRUE(app_.drill && app_.drill->replay_view);
  ReplayView& v = *app_.drill->replay_view;
  EXPECT_EQ(v.speed, 1u);
  const float last = app_.drill->replay_frames.back().time;
  frame(-100, -100, false, {{MenuKeyCode::Up, 0}, {MenuKeyCode::Up, 0}, {MenuKeyCode::Right, 0}, {MenuKeyCode::Space, 0}});
  EXPECT_EQ(v.speed, 2u);
  EXPECT_FALSE(v.playing);
  EXPECT_NEAR(v.time, std::fmin(2.0f + 2 * kDt * 1.0f, last), 0.1f);
  frame(-100, -100, false, {{MenuKeyCode::Escape, 0}});
  ASSERT_TRUE(app_.drill);
  EXPECT_FALSE(app_.drill->replay_view);  // the results stay
  frame(-100, -100, false, {{MenuKeyCode::Escape, 0}});
  EXPECT_FALSE(app_.drill);  // a second Escape goes back
}

// The end of a playlist: Enter on the last drill's results leaves with a toast that counts the
// drills and the points, each in the singular for one.
TEST_F(RunBranch, APlaylistsEndCountsItsDrillsAndPoints) {
  struct Case {
    std::vector<std::int64_t> before;  // the scores of the playlist's earlier drills
    std::int64_t last;
    const char* toast;
  };
  const Case cases[] = {
      {{}, 1, "Solo done. 1 drill, 1 point in all."},
      {{0}, 1, "Solo done. 2 drills, 1 point in all."},
      {{}, 0, "Solo done. 1 drill, 0 points in all."},
      {{700}, 600, "Solo done. 2 drills, 1,300 points in all."},
  };
  for (const Case& c : cases) {
    if (!app_.drill) {
      start_drill(app_, 0);
      ASSERT_TRUE(app_.drill);
      autoplay_run(*app_.drill, app_.settings);
    }
    app_.drill->score = c.last;
    app_.playlist_queue = PlaylistQueue{"Solo", std::vector<std::size_t>(c.before.size() + 1, 0), c.before,
                                        c.before.size()};
    frames_until(0.4f);
    frame(-100, -100, false, {{MenuKeyCode::Enter, 0}});
    EXPECT_FALSE(app_.drill);
    ASSERT_TRUE(app_.toast.text);
    EXPECT_EQ(*app_.toast.text, c.toast);
  }
}

// At five frames a second a run keeps to the real clock: each frame's 200 ms is stepped in pieces
// of at most 50 ms, and a shot is judged at its own instant within the frame.
TEST_F(RunBranch, AtFiveFramesASecondARunKeepsTheRealClock) {
  app_.drills = {kavix_test::drill_from("mode = click\nspawn = center\ntime = 60", "Minute")};
  start_drill(app_, 0);
  ASSERT_TRUE(app_.drill);
  const auto slow_frame = [&](std::vector<InputSample> samples) {
    FrameInput in;
    in.view_size[0] = kW;
    in.view_size[1] = kH;
    in.dt = 0.05f;  // the menu's capped step
    in.real_dt = 0.2f;
    in.samples = std::move(samples);
    DrawList dl;
    begin_widget_frame(app_.anims);
    run_branch(app_, dl, in);
  };
  int frames = 0;
  while (app_.drill->phase == RunPhase::Countdown && frames < 1000) {
    slow_frame({});
    ++frames;
  }
  EXPECT_NEAR(static_cast<float>(frames) * 0.2f, 3.0f, 0.21f) << "the countdown, to within a frame";
  const float went = app_.drill->clock;  // the run's time in the frame the countdown ended

  // A shot 130 ms before the frame's end is judged 70 ms into the frame.
  slow_frame({InputSample{.kind = InputKind::Shot, .age = 0.13f}});
  ASSERT_EQ(app_.drill->clicks.size(), 1u);
  EXPECT_NEAR(app_.drill->clicks[0].time, went + 0.07f, 1e-4f);

  frames = 1;
  while (app_.drill->phase == RunPhase::Running && frames < 2000) {
    slow_frame({});
    ++frames;
  }
  EXPECT_EQ(app_.drill->phase, RunPhase::Finished);
  EXPECT_NEAR(went + static_cast<float>(frames) * 0.2f, 60.0f, 0.21f) << "the minute of play, to within a frame";
}

// A process stopped for 40 s (a hung display, a debugger, heavy swapping) 2.5 s into a 30-second
// run: the frame after it plays one second, so the player comes back to a run still going, not
// to results of time never seen.
TEST_F(RunBranch, AStallIsNotPlayedOutBlind) {
  app_.drills = {kavix_test::drill_from("mode = click\nspawn = center\ntime = 30", "Half minute")};
  start_drill(app_, 0);
  ASSERT_TRUE(app_.drill);
  const std::size_t stored = app_.settings.runs.size();
  const auto frame_of = [&](float real_dt) {
    FrameInput in;
    in.view_size[0] = kW;
    in.view_size[1] = kH;
    in.dt = std::fmin(real_dt, 0.05f);
    in.real_dt = real_dt;
    DrawList dl;
    begin_widget_frame(app_.anims);
    run_branch(app_, dl, in);
  };
  for (int i = 0; i < 2000 && (app_.drill->phase != RunPhase::Running || app_.drill->clock < 2.5f); ++i) frame_of(0.05f);
  ASSERT_EQ(app_.drill->phase, RunPhase::Running);
  const float before = app_.drill->clock;

  frame_of(40.0f);
  EXPECT_EQ(app_.drill->phase, RunPhase::Running);
  EXPECT_NEAR(app_.drill->clock, before + 1.0f, 1e-3f);
  EXPECT_EQ(app_.settings.runs.size(), stored);

  // The rest of the run keeps to the real clock.
  int frames = 0;
  while (app_.drill->phase == RunPhase::Running && frames < 2000) {
    frame_of(0.05f);
    ++frames;
  }
  EXPECT_NEAR(before + 1.0f + static_cast<float>(frames) * 0.05f, 30.0f, 0.051f);
}

TEST_F(RunBranch, ApplyTakesTheCoachsSensitivity) {
  Settings& s = app_.settings;
  s.sens = 0.4f;
  const float cm = 360.0f * 2.54f / (s.dpi * game_row(s.game).degrees_per_count * s.sens);
  s.watch.run_count = 5;
  s.watch.h_weight = 10;
  s.watch.h_sum = std::log(cm * 0.8f) * 10;
  frames_until(1.5f);
  // The Coach card's Apply: body at y 215, 724 high; the card 1153..1740 from y 381 to 939.
  click_at(1740 - 34 - 48, 939 - 37);
  EXPECT_FLOAT_EQ(s.sens, 0.5f);
  ASSERT_TRUE(app_.toast.text);
  EXPECT_EQ(*app_.toast.text, "New sens saved. It kicks in on your next run.");
  ASSERT_TRUE(app_.drill);  // the results stay
}

namespace {

// A counted run of a short click drill played by the demo aimer, with the run-end worker held
// behind a gate until let_go: the run's analyses wait behind it, so its results show for as many
// frames as a test likes before they are in. Built inside a test's data folder.
struct HeldRunEnd {
  App app = app_new();
  std::optional<kavix_test::RunEndGate> gate;  // after the App: it lets the worker go first

  explicit HeldRunEnd(const char* lines) {
    app.settings.demo = true;
    app.settings.sound = false;
    app.drills = {kavix_test::drill_from(lines, "Short")};
    app.toast.text.reset();
  }
  // Starts the run and holds the worker; the run's analyses will queue behind the gate.
  void start() {
    start_drill(app, 0);
    ASSERT_TRUE(app.drill);
    app.demo_aimer.emplace();
    gate.emplace(app);
  }
  void let_go() {
    if (gate) gate->let_go();
  }
  // One frame of the main view (the run, or its results with the toasts over them) at 1920 x
  // 1080; a running frame stands for real_dt of real time.
  void frame(DrawList& dl, float real_dt = 0) {
    FrameInput in;
    in.view_size[0] = kW;
    in.view_size[1] = kH;
    in.dt = kDt;
    in.real_dt = real_dt;
    begin_widget_frame(app.anims);
    draw_main_view(app, dl, in);
  }
  void frame() {
    DrawList dl;
    frame(dl);
  }
  // Plays the run to its end, each frame standing for real_dt.
  void play_to_the_end(float real_dt = 0) {
    for (int i = 0; i < 2000 && app.drill->phase != RunPhase::Finished; ++i) {
      DrawList dl;
      frame(dl, real_dt);
    }
    ASSERT_EQ(app.drill->phase, RunPhase::Finished);
  }
};

}  // namespace

// The frame a counted run ends on only starts its analyses. A later frame finishes the end once
// they are in, never waiting for them; leaving the run finishes it at once: the record joins the
// history and the coach has spoken.
TEST(RunEnd, AFrameFinishesItOnceTheAnalysesAreInAndLeavingAtOnce) {
  TempDataFolder data;
  for (const bool leave : {false, true}) {
    SCOPED_TRACE(leave ? "leaving" : "frames");
    HeldRunEnd held("mode = click\nspawn = center\ntime = 1");
    App& app = held.app;
    app.settings.runs.push_back(RunRecord{.drill = "Short", .skill = "Clicking", .score = 1, .accuracy = 0.5f});
    ASSERT_NO_FATAL_FAILURE(held.start());
    ASSERT_NO_FATAL_FAILURE(held.play_to_the_end());
    for (int i = 0; i < 3; ++i) {
      held.frame();  // the results go on without the analyses
      EXPECT_TRUE(app.run_end.has_value());
      EXPECT_EQ(app.settings.runs.size(), 1u);
      EXPECT_FALSE(app.drill->coach.has_value());
    }
    held.let_go();
    // The results compare the run with the one earlier run, before it joins the history as after.
    const std::optional<HistoryComparison> before = history_comparison_of(*app.drill, app.settings);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->earlier, 1u);

    if (leave) {
      leave_drill(app);
    } else {
      app.run_end->analyses.wait();
      held.frame();
      ASSERT_TRUE(app.drill);
      EXPECT_TRUE(app.drill->coach.has_value());
    }
    EXPECT_FALSE(app.run_end.has_value());
    ASSERT_EQ(app.settings.runs.size(), 2u);
    EXPECT_EQ(app.settings.runs[1].drill, "Short");
    if (leave) continue;
    const std::optional<HistoryComparison> after = compare_with_history(*app.drill, app.settings);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->earlier, 1u);
    EXPECT_EQ(after->best_score, before->best_score);
  }
}

namespace {

// The texts a frame of the main view showed (laid out with some alpha), but the score's count-up,
// the one text of the results that changes by design.
std::set<std::string> shown_texts(const kit_test::FakeMeasure& m) {
  std::set<std::string> out;
  for (const auto& l : m.layouts)
    if (l.color.a > 0.001f && l.size != 88.0f) out.insert(l.text);
  return out;
}

std::set<std::string> texts_of_a_frame(HeldRunEnd& held) {
  kit_test::FakeMeasure measure;
  DrawList dl;
  dl.measurer = &measure;
  held.frame(dl);
  return shown_texts(measure);
}

}  // namespace

// A player reads the results while the run's analyses may still be on their worker (a loaded
// machine). Nothing the results show then may be taken back once they are in: what depends on
// them (the rank chips, the coach's card with its sensitivity line, the run in the history the
// charts read, the toasts the end raises) shows only once they are, and all the rest at once.
TEST(RunEnd, WhatTheResultsShowBeforeTheAnalysesAreInStaysOnceTheyAre) {
  TempDataFolder data;
  struct Case {
    std::size_t tab;
    std::uint32_t earlier_runs;  // rated runs of the drill before this one
  };
  const Case cases[] = {{0, 0}, {1, 0}, {2, 0}, {0, 2}, {1, 2}, {2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE("tab " + std::to_string(c.tab) + ", " + std::to_string(c.earlier_runs) + " earlier runs");
    HeldRunEnd held("mode = click\nspawn = center\ntime = 4");
    App& app = held.app;
    // What fades out of the run behind the results by itself (the HUD, the score popups) aside.
    app.settings.look.score_bar = ScoreBar::Off;
    app.settings.look.show_score_numbers = false;
    for (std::uint32_t i = 0; i < c.earlier_runs; ++i)
      app.settings.runs.push_back(RunRecord{.drill = "Short", .skill = app.drills[0].skill, .score = 900 + 100 * i,
                                            .accuracy = 0.8f, .hits = 9, .misses = 2, .rating = 2.5f});
    ASSERT_NO_FATAL_FAILURE(held.start());
    app.drill->results_tab = c.tab;
    ASSERT_NO_FATAL_FAILURE(held.play_to_the_end(0.05f));
    ASSERT_TRUE(app.drill->level) << "a run with a level, so that its rank changes";

    std::set<std::string> before;
    for (int i = 0; i < 90; ++i) {  // a second and a half of results without the analyses
      const std::set<std::string> shown = texts_of_a_frame(held);
      before.insert(shown.begin(), shown.end());
    }
    ASSERT_TRUE(app.run_end.has_value()) << "the analyses were held back";
    held.let_go();
    app.run_end->analyses.wait();
    std::set<std::string> after;
    for (int i = 0; i < 90; ++i) after = texts_of_a_frame(held);  // they come in, and what they bring enters
    ASSERT_FALSE(app.run_end.has_value());

    for (const std::string& text : before) EXPECT_TRUE(after.count(text)) << "shown, then taken back: " << text;
    const std::string chip = skill_chip(*app.drill).text;
    EXPECT_FALSE(before.count(chip)) << chip;
    EXPECT_TRUE(after.count(chip)) << chip;
    if (c.tab == 0) {
      const std::string sens = summary_model(*app.drill, app.settings).sens.text;
      EXPECT_FALSE(before.count(sens)) << sens;
      EXPECT_TRUE(after.count(sens)) << sens;
    }
    if (c.tab == 1) {  // this run's score in the chart of the drill's last runs
      const std::string title = "Your last " + std::to_string(c.earlier_runs + 1) + (c.earlier_runs ? " runs" : " run");
      EXPECT_TRUE(after.count(title)) << title;
    }
  }
}
