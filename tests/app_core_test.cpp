// The application core driven frame by frame: start-up toasts, navigation and its history,
// toasts with undo, the drills-file reload, the intro clock, drill starts and the demo hooks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "drill/bot_aim.h"
#include "drill/builtin_drills.h"
#include "drill/drills_file.h"
#include "input/keybinds.h"
#include "menu/app.h"
#include "menu/drill_start.h"
#include "menu/global_shortcuts.h"
#include "menu/intro_clock.h"
#include "menu/navigation.h"
#include "platform/files.h"
#include "sound/sound_controls.h"
#include "temp_data_folder.h"

using namespace kavix;

namespace {

constexpr const char* kDemoVariables[] = {"KAVIX_DEMO", "KAVIX_Q",    "KAVIX_HERO",
                                          "KAVIX_SEED", "KAVIX_DRILL", "KAVIX_INTRO_T"};

// A fresh data folder and no demo variable, for one test.
class AppCore : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : kDemoVariables) unsetenv(v);
    set_sound_on(false);
  }
  void TearDown() override {
    for (const char* v : kDemoVariables) unsetenv(v);
  }
  void write_drills(const std::string& text) {
    ASSERT_TRUE(ensure_folder(data_.folder(), FileAccess::Normal));
    ASSERT_TRUE(write_file_atomic(data_.folder() / "drills.cfg", text));
  }
  // An app past its intro, with sound off, saving nothing.
  App menu_app(int argc = 0, char** argv = nullptr) {
    App app = app_new(argc, argv);
    app.intro_t = kIntroLength;
    app.settings.sound = false;
    app.settings.demo = true;
    return app;
  }
  static FrameInput frame(float dt, std::vector<MenuKey> keys = {}) {
    FrameInput in;
    in.dt = dt;
    in.menu_keys = std::move(keys);
    in.any_press = !in.menu_keys.empty();
    return in;
  }
  static void run_frame(App& app, const FrameInput& in) {
    DrawList dl;
    app_frame(app, dl, in);
  }

  TempDataFolder data_;
};

std::string drills_text(int count, const std::string& skill = "Clicking") {
  std::string text;
  for (int i = 0; i < count; ++i) text += "[D" + std::to_string(i) + "]\nskill = " + skill + "\ntime = 5\n";
  return text;
}

}  // namespace

TEST_F(AppCore, StartupToastComesFromTheDrillsFileBeforeTheCommandLine) {
  struct Case {
    const char* what;
    std::string drills;
    bool installed;
    std::optional<std::string> toast;
  };
  const Case cases[] = {
      {"clean file, plain start", drills_text(2), false, std::nullopt},
      {"clean file, after the setup window", drills_text(2), true,
       "Kavix is installed. You'll find it in your applications menu."},
      {"one warning hides --installed", drills_text(2) + "oops\n", true, "drills.cfg line 7: expected key = value"},
      {"two warnings", drills_text(2) + "oops\nspeed = 3\n", false,
       "drills.cfg line 7: expected key = value (and 1 more)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_drills(c.drills);
    char arg0[] = "kavix", arg1[] = "--installed";
    char* argv[] = {arg0, arg1};
    const App app = app_new(c.installed ? 2 : 1, argv);
    EXPECT_EQ(app.toast.text, c.toast);
    EXPECT_EQ(app.toast.age, 0.0f);
  }
}

TEST_F(AppCore, PagesKeepABoundedBackHistoryAndASlideDirection) {
  App app = menu_app();
  for (int i = 0; i < 30; ++i) go_to_page(app, i % 2 == 0 ? Page::Drills : Page::Settings, true);
  ASSERT_EQ(app.back_history.size(), kMaxBackHistory);
  EXPECT_EQ(app.back_history.front(), Page::Settings);  // the oldest kept: left by change 7 of 30
  EXPECT_EQ(app.back_history.back(), Page::Drills);   // the page left by the last change
  EXPECT_EQ(app.page, Page::Settings);

  go_to_page(app, Page::Play, false);
  EXPECT_EQ(app.slide_dir, -1.0f);
  EXPECT_EQ(app.back_history.size(), kMaxBackHistory);  // no push
  go_to_page(app, Page::Drills, true);
  EXPECT_EQ(app.slide_dir, 1.0f);

  // Going to the page already shown changes nothing, not even a typed sensitivity.
  app.typed_kind = TypedKind::Sens;
  app.typed_value = "1.5";
  app.page_clock = 2.0f;
  go_to_page(app, Page::Drills, true);
  EXPECT_EQ(app.typed_value, "1.5");
  EXPECT_EQ(app.page_clock, 2.0f);
  go_to_page(app, Page::Progress, true);
  EXPECT_EQ(app.settings.sens, 1.5f);
  EXPECT_EQ(app.page_clock, 0.0f);

  // Ctrl+3 goes to Progress (already there: nothing), Ctrl+6 to Settings; Alt+Left comes back.
  run_frame(app, frame(0.016f, {{MenuKeyCode::GoToPage, 5}}));
  EXPECT_EQ(app.page, Page::Settings);
  run_frame(app, frame(0.016f, {{MenuKeyCode::Back, 0}}));
  EXPECT_EQ(app.page, Page::Progress);
}

TEST_F(AppCore, UndoOnlyWhileItsOwnToastShows) {
  App app = menu_app();
  app.settings.goal = 10;
  const undo::DailyGoal before{app.settings.goal};
  app.settings.goal = 3;
  show_toast_with_undo(app, "Daily goal set to 3 runs.", before);
  run_frame(app, frame(0.016f, {{MenuKeyCode::Undo, 0}}));
  EXPECT_EQ(app.settings.goal, 10u);
  EXPECT_EQ(app.toast.text, "Put back how it was.");
  EXPECT_TRUE(app.save_requested);
  app.settings.goal = 7;
  run_frame(app, frame(0.016f, {{MenuKeyCode::Undo, 0}}));  // nothing left to undo
  EXPECT_EQ(app.settings.goal, 7u);

  // A later toast without undo takes the offer away; a byte-different text is another toast.
  app.settings.favs = {};
  show_toast_with_undo(app, "Starred D0. Find it under Starred.", undo::StarredDrills{{}});
  app.settings.favs = {"D0"};
  show_toast(app, "Reloaded drills.cfg. 2 drills.");
  undo_last_change(app);
  EXPECT_EQ(app.settings.favs, std::vector<std::string>{"D0"});
  show_toast(app, "Starred D0. Find it under Starred. ");
  undo_last_change(app);
  EXPECT_EQ(app.settings.favs, std::vector<std::string>{"D0"});

  // A look put back is heard at the next hit, before any save.
  app.settings.look.hit_sound = HitSound::Pop;
  app.settings.look.rising_pitch = false;
  LookStyle old;
  old.hit_sound = HitSound::Tick;
  show_toast_with_undo(app, "Look reset to default.", undo::Look{old});
  undo_last_change(app);
  EXPECT_EQ(hit_sound_choice(), 1u);
  EXPECT_TRUE(rising_pitch_on());
}

TEST_F(AppCore, DrillsFileReloadTellsWhatHappenedAndKeepsIndicesValid) {
  write_drills(drills_text(5));
  App app = menu_app();
  ASSERT_EQ(app.drills.size(), 5u);
  app.drill_index = 4;
  app.progress_drill = 3;
  Playlist list{"Mix", {"D1", "D4", "D3"}};
  start_playlist(app, list);
  ASSERT_TRUE(app.playlist_queue.has_value());
  app.drill.reset();

  // Two faulty lines and fewer, reordered drills.
  write_drills("[D3]\ntime = 5\nspeed = 2\n[D1]\ntime = 5\nnope\n");
  run_frame(app, frame(0.5f));
  EXPECT_EQ(app.drills.size(), 5u);  // checked once a second only
  run_frame(app, frame(0.5f));
  ASSERT_EQ(app.drills.size(), 2u);
  EXPECT_EQ(app.toast.text, "drills.cfg line 3: unknown setting 'speed' (and 1 more)");
  EXPECT_EQ(app.drill_index, 1u);
  EXPECT_EQ(app.progress_drill, 1u);
  // The queue follows its drills by name: D1 (now 1), D4 gone, D3 (now 0).
  ASSERT_TRUE(app.playlist_queue.has_value());
  EXPECT_EQ(app.playlist_queue->drills, (std::vector<std::size_t>{1, 0}));
  EXPECT_EQ(app.playlist_queue->position, 0u);

  // A deleted file is written back from the library and read twice: once gone, once new.
  std::filesystem::remove(data_.folder() / "drills.cfg");
  for (int check = 0; check < 2; ++check) {
    app.toast.text.reset();
    run_frame(app, frame(1.0f));
    EXPECT_EQ(app.drills.size(), 64u);
    EXPECT_EQ(app.toast.text, "Reloaded drills.cfg. 64 drills.");
  }
  app.toast.text.reset();
  run_frame(app, frame(1.0f));
  EXPECT_FALSE(app.toast.text.has_value());  // the new file's time is known now
}

// After drills.cfg is reloaded in another order, the restart key and Play again start the drill
// that was played, found by its name; only when that name is gone do they fall back to its old
// index pulled into range.
TEST_F(AppCore, RestartAndPlayAgainFollowTheDrillByNameAcrossAReload) {
  const MenuKey restart{MenuKeyCode::Action, static_cast<std::uint8_t>(BindAction::Restart)};
  const MenuKey enter{MenuKeyCode::Enter, 0};
  write_drills(drills_text(4));
  App app = menu_app();
  start_drill(app, 2);
  ASSERT_TRUE(app.drill.has_value());
  struct Case {
    const char* what;
    std::string file;
    bool finished;  // on the results (Enter plays again) or in the run (the restart key)
    std::string starts;
  };
  const Case cases[] = {
      {"restart, reordered", "[D2]\ntime = 5\n[D3]\ntime = 5\n[D0]\ntime = 5\n[D1]\ntime = 5\n", false, "D2"},
      {"Play again, reordered", "[D1]\ntime = 5\n[D0]\ntime = 5\n[D3]\ntime = 5\n[D2]\ntime = 5\n", true,
       "D2"},
      {"the drill is gone", "[D1]\ntime = 5\n[D3]\ntime = 5\n", false, "D3"},
  };
  for (const Case& c : cases) {
    if (c.finished) autoplay_run(*app.drill, app.settings);
    write_drills(c.file);
    run_frame(app, frame(1.0f));  // the once-a-second check reloads the file
    ASSERT_TRUE(app.drill.has_value()) << c.what;
    run_frame(app, frame(0.0f, {c.finished ? enter : restart}));
    ASSERT_TRUE(app.drill.has_value()) << c.what;
    EXPECT_EQ(app.drill->def.name, c.starts) << c.what;
    EXPECT_NE(app.drill->phase, RunPhase::Finished) << c.what;
  }
}

TEST_F(AppCore, IntroClockSkipsOnlyInItsWindowAndPlaysEveryMarkItPasses) {
  struct Case {
    const char* what;
    float g, dt;
    bool frozen, pressed;
    float t;
    std::uint8_t marks;
  };
  const Case cases[] = {
      {"a click at 0.2 s does nothing", 0.19f, 0.01f, false, true, 0.2f, 0},
      {"a click at 0.5 s skips, all five marks play", 0.49f, 0.01f, false, true, 2.84f, 0b11111},
      {"a click after the first shot plays the other four", 0.6f, 0.01f, false, true, 2.84f, 0b11110},
      {"a plain frame over a mark", 0.5f, 0.03f, false, false, 0.53f, 0b00001},
      {"frozen, a press still skips", 1.0f, 0.5f, true, true, 2.84f, 0b11100},
      {"frozen without a press", 1.0f, 0.5f, true, false, 1.0f, 0},
      {"no marks once the menu runs", 2.84f, 0.5f, false, false, 3.34f, 0},
  };
  for (const Case& c : cases) {
    const IntroStep s = step_intro_clock(c.g, c.dt, c.frozen, c.pressed);
    EXPECT_NEAR(s.t, c.t, 1e-6f) << c.what;
    EXPECT_EQ(s.marks, c.marks) << c.what;
  }

  // Through the frame: before 2.84 s no page code runs, and the keys of the frame that skips the
  // intro (Enter here, which on Play would start today's drill) stay with the intro. From the
  // menu's next frame on its keys reach it, while the intro still fades over it.
  App app = menu_app();
  app.intro_t = 0.0f;
  run_frame(app, frame(0.1f, {{MenuKeyCode::GoToPage, 2}}));
  EXPECT_EQ(app.page, Page::Play);
  run_frame(app, frame(0.4f, {{MenuKeyCode::Enter}}));
  EXPECT_NEAR(app.intro_t, kIntroMenuFrom, 1e-6f);
  EXPECT_FALSE(app.drill.has_value());
  run_frame(app, frame(0.05f, {{MenuKeyCode::GoToPage, 1}}));
  EXPECT_LT(app.intro_t, kIntroLength);
  EXPECT_EQ(app.page, Page::Drills);
  run_frame(app, frame(0.8f));
  EXPECT_GE(app.intro_t, kIntroLength);
  run_frame(app, frame(0.1f, {{MenuKeyCode::GoToPage, 2}}));
  EXPECT_EQ(app.page, Page::Progress);
}

TEST_F(AppCore, StartingRunsStepsTheSeedAndPicksTheAimTrace) {
  write_drills(
      "[Flick]\ntime = 5\n[Moving]\ntime = 5\nmove = strafe 2\n[Track]\nmode = track\ntime = 5\nmove = strafe 2\n"
      "[Two]\nmode = track\ntargets = 2\ntime = 5\nmove = strafe 2\n");
  App app = menu_app();
  app.settings.runs.push_back(RunRecord{.drill = "Track", .score = 40});
  app.settings.runs.push_back(RunRecord{.drill = "Track", .score = 90});
  struct Case {
    std::size_t index, started;
    bool trace;
    std::optional<std::int64_t> best;
  };
  const Case cases[] = {{0, 0, true, std::nullopt}, {1, 1, false, std::nullopt}, {2, 2, true, 90}, {500, 3, false, std::nullopt}};
  for (const Case& c : cases) {
    const std::uint64_t seed = app.seed;
    start_drill(app, c.index);
    ASSERT_TRUE(app.drill.has_value());
    EXPECT_EQ(app.drill_index, c.started);
    EXPECT_EQ(app.seed, step_seed(seed));
    EXPECT_EQ(app.drill->aim_trace.has_value(), c.trace) << c.index;
    EXPECT_EQ(app.drill->personal_best, c.best) << c.index;
  }
  leave_drill(app);
  EXPECT_FALSE(app.drill.has_value());

  // The finder's test runs play at its pair, store nothing and always trace the aim.
  app.finder.phase = FinderPhase::Running;
  app.finder.run_index = 6;
  app.finder.next_test = {25.4f, 50.8f};
  app.settings.dpi = 800.0f;
  start_finder_round(app);
  ASSERT_TRUE(app.drill.has_value());
  EXPECT_EQ(app.drill->def.name, "Sens finder · Tracking");
  EXPECT_FALSE(app.drill->records);
  EXPECT_TRUE(app.drill->aim_trace.has_value());
  EXPECT_NEAR(*app.drill->deg_per_count, 360.0f / 8000.0f, 1e-7f);
  EXPECT_NEAR(*app.drill->vertical_scale, 0.5f, 1e-7f);
  close_overlays(app);  // ends the finder and its run
  EXPECT_EQ(app.finder.phase, FinderPhase::None);
  EXPECT_FALSE(app.drill.has_value());

  start_playlist(app, Playlist{"Nothing here", {"Missing"}});
  EXPECT_EQ(app.toast.text, "Nothing here has no drills you have.");
  EXPECT_FALSE(app.drill.has_value());

  EXPECT_EQ(daily_drill_index_on(19'723, 64), 16u);
  EXPECT_EQ(daily_drill_index_on(19'723, 0), 0u);
}

TEST_F(AppCore, TypedValuesCommitWhenTheyParse) {
  struct Case {
    TypedKind kind;
    const char* text;
    float sens, dpi;
    bool save;
  };
  const Case cases[] = {
      {TypedKind::Sens, " 0.42 ", 0.42f, 800, true}, {TypedKind::Sens, "0", 0.35f, 800, true},
      {TypedKind::Sens, "abc", 0.35f, 800, false},   {TypedKind::Dpi, "31999.6", 0.35f, 32000, true},
      {TypedKind::Dpi, "49", 0.35f, 800, true},      {TypedKind::None, "1.0", 0.35f, 800, false},
  };
  for (const Case& c : cases) {
    App app = menu_app();
    app.settings.sens = 0.35f;
    app.settings.dpi = 800;
    app.typed_kind = c.kind;
    app.typed_value = c.text;
    commit_typed_value(app);
    EXPECT_EQ(app.settings.sens, c.sens) << c.text;
    EXPECT_EQ(app.settings.dpi, c.dpi) << c.text;
    EXPECT_EQ(app.save_requested, c.save) << c.text;
    EXPECT_EQ(app.typed_kind, TypedKind::None);
    EXPECT_EQ(app.typed_value.empty(), c.kind != TypedKind::None) << c.text;
  }
}

TEST_F(AppCore, DemoHooksSetTheSceneAndNeverSave) {
  struct Case {
    const char* demo;
    Page page;
    Overlay overlay;
  };
  const Case cases[] = {{"", Page::Play, Overlay::None},          {"fov", Page::Settings, Overlay::FieldOfView},
                        {"lists", Page::Drills, Overlay::Playlists}, {"board", Page::Leaderboard, Overlay::None},
                        {"nonsense", Page::Play, Overlay::None}};
  for (const Case& c : cases) {
    setenv("KAVIX_DEMO", c.demo, 1);
    const App app = app_new();
    EXPECT_TRUE(app.settings.demo) << c.demo;
    EXPECT_EQ(app.intro_t, kIntroLength) << c.demo;
    EXPECT_EQ(app.page, c.page) << c.demo;
    EXPECT_EQ(app.overlay, c.overlay) << c.demo;
  }

  setenv("KAVIX_DEMO", "intro", 1);
  setenv("KAVIX_INTRO_T", "nan", 1);
  EXPECT_EQ(app_new().intro_t, 1.0f);
  setenv("KAVIX_INTRO_T", "2.5", 1);
  App frozen = app_new();
  EXPECT_TRUE(frozen.intro_frozen);
  run_frame(frozen, frame(0.5f));
  EXPECT_EQ(frozen.intro_t, 2.5f);

  setenv("KAVIX_DEMO", "", 1);
  setenv("KAVIX_HERO", "+23", 1);
  EXPECT_EQ(app_new().tagline, 3u);
  setenv("KAVIX_HERO", "-3", 1);
  EXPECT_LT(app_new().tagline, 10u);  // not a number: the clock's

  setenv("KAVIX_DEMO", "board", 1);
  setenv("KAVIX_Q", "del", 1);
  const App board = app_new();
  EXPECT_EQ(board.settings.name, "you");
  EXPECT_EQ(board.settings.acct_token.size(), 64u);
  EXPECT_TRUE(board.account.delete_confirm_open);
  EXPECT_EQ(board.account.board_password.size(), 8u);
  setenv("KAVIX_Q", "out", 1);
  EXPECT_TRUE(app_new().settings.acct_token.empty());
  EXPECT_FALSE(std::filesystem::exists(data_.cfg()));  // nothing was ever saved
}

TEST_F(AppCore, SeededHistoryPlaysEachSkillsFirstDrill) {
  write_drills(drills_text(2, "Clicking") + "[T]\nskill = tracking\nmode = track\ntime = 5\nmove = strafe 2\n"
               "[R]\nskill = Reaction\nmode = react\ntime = 5\n[T2]\nskill = Tracking\nmode = track\ntime = 5\n");
  setenv("KAVIX_DEMO", "", 1);
  setenv("KAVIX_SEED", "0", 1);
  EXPECT_TRUE(app_new().settings.runs.empty());
  setenv("KAVIX_SEED", "2", 1);
  const App app = app_new();
  ASSERT_EQ(app.settings.runs.size(), 6u);
  EXPECT_FALSE(app.drill.has_value());
  const std::vector<std::string> drills = {"D0", "D0", "T", "T", "R", "R"};
  for (std::size_t i = 0; i < drills.size(); ++i) EXPECT_EQ(app.settings.runs[i].drill, drills[i]);

  // A huge count is bounded: start-up stays short.
  write_drills("[Short]\ntime = 5\n");
  setenv("KAVIX_SEED", "18446744073709551615", 1);
  EXPECT_EQ(app_new().settings.runs.size(), 64u);
}

TEST_F(AppCore, DemoRunScenes) {
  write_drills(drills_text(3));
  setenv("KAVIX_DEMO", "live", 1);
  setenv("KAVIX_DRILL", "d2", 1);
  App live = app_new();
  ASSERT_TRUE(live.drill.has_value());
  EXPECT_EQ(live.drill->def.name, "D2");
  EXPECT_TRUE(live.demo_aimer.has_value());
  setenv("KAVIX_DRILL", "nothing", 1);
  EXPECT_EQ(app_new().drill->def.name, "D0");

  setenv("KAVIX_DEMO", "watch", 1);
  const App watch = app_new();
  ASSERT_TRUE(watch.drill.has_value());
  EXPECT_EQ(watch.drill->phase, RunPhase::Finished);
  EXPECT_TRUE(watch.drill->replay_view.has_value());
  EXPECT_EQ(watch.settings.runs.size(), 1u);
}
