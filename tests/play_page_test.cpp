// The Play page: its small rules (Up next, the goal steps, taglines), frame-driven clicks on a
// page drawn with the real fonts' measurer absent (widths 0, positions from the layout), and the
// now-playing card taking the last Up next slot while a track is known.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drill/drills_file.h"
#include "kit_cmds.h"
#include "kit/widget_behaviour.h"
#include "menu/app.h"
#include "menu/drill_start.h"
#include "menu/navigation.h"
#include "menu/pages/drill_facts.h"
#include "menu/pages/play_page.h"
#include "menu/pages/play_parts.h"
#include "nowplaying/demo_track.h"
#include "nowplaying/now_playing_worker.h"
#include "platform/files.h"
#include "sound/sound_controls.h"
#include "store/run_queries.h"
#include "temp_data_folder.h"

using namespace kavix;

TEST(PlayPageRules, UpNextSkipsTodaysDrillAndStopsAtN) {
  struct Case {
    std::size_t excluded, start, end, n;
    std::vector<std::size_t> want;
  };
  const Case cases[] = {
      {2, 0, 10, 4, {0, 1, 3, 4}},  // today's drill in the middle is skipped
      {0, 0, 1, 4, {}},             // one drill, today's: nothing up next
      {9, 0, 10, 3, {0, 1, 2}},     // the now-playing card leaves three slots
      {1, 0, 3, 4, {0, 2}},         // fewer drills than slots
      {0, 0, 10, 0, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(up_next_indices(c.excluded, c.start, c.end, c.n), c.want) << c.excluded << " " << c.end << " " << c.n;
}

TEST(PlayPageRules, DailyGoalStepsWrapToFiveAfterFifty) {
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {{0, 5}, {4, 5}, {5, 10}, {7, 10}, {10, 15}, {20, 30},
                                                           {30, 50}, {50, 5}, {72, 5}, {99, 5}};
  for (const auto& [goal, next] : cases) EXPECT_EQ(next_daily_goal(goal), next) << goal;
}

TEST(PlayPageRules, CardNumbersAndPictureKind) {
  Settings runs;
  runs.runs.resize(4);
  runs.runs[0] = {.drill = "A", .score = 300, .rating = 2.5f};
  runs.runs[1] = {.drill = "B", .score = 900};
  runs.runs[2] = {.drill = "A", .score = 100, .rating = -1.0f};
  runs.runs[3] = {.drill = "a", .score = 5000, .rating = 8.0f};  // another drill: names match exactly
  const DrillStats a = drill_stats(runs, "A");
  EXPECT_EQ(a.best, 300);
  EXPECT_EQ(a.last, 100);
  EXPECT_EQ(a.runs, 2u);
  EXPECT_FLOAT_EQ(*a.best_rating, 2.5f);
  EXPECT_FALSE(drill_stats(runs, "B").best_rating);
  EXPECT_EQ(drill_stats(runs, "C").runs, 0u);

  DrillDef click;
  click.mode = Mode::Click;
  DrillDef tiny = click;
  tiny.size = 0.2f;
  DrillDef strafe_track;
  strafe_track.mode = Mode::Track;
  strafe_track.motion.kind = MotionKind::Strafe;
  DrillDef react;
  react.mode = Mode::React;
  DrillDef moving = react;
  moving.strafe = 3;
  DrillDef fixed = tiny;
  fixed.preview = 2;
  EXPECT_EQ(drill_preview_kind(click), 0u);
  EXPECT_EQ(drill_preview_kind(tiny), 3u);
  EXPECT_EQ(drill_preview_kind(strafe_track), 5u);
  EXPECT_EQ(drill_preview_kind(react), 4u);
  EXPECT_EQ(drill_preview_kind(moving), 5u);
  EXPECT_EQ(drill_preview_kind(fixed), 2u);

  EXPECT_EQ(first_sentence("  Flick out. Come back."), "Flick out");
  EXPECT_EQ(first_sentence("No full stop at all "), "No full stop at all");
  EXPECT_EQ(first_sentence(".starts with one"), "");
}

// The card's current lyric line, drawn with every character 10 px wide: it wraps within the band's
// width (336 px, 33 characters with "...") and its 5 lines (a 122 px band), and where it needs more
// room it ends in "..." as its neighbours do.
TEST(PlayPageNowPlayingCard, TheLyricLineStaysInsideItsBand) {
  std::string words;
  for (int i = 0; i < 40; ++i) words += "word ";
  struct Case {
    std::string line;
    std::vector<std::string> drawn;
  };
  const Case cases[] = {
      {"We kept the engine running", {"We kept the engine running"}},
      {std::string(200, 'x'), {std::string(30, 'x') + "..."}},  // one word wider than the band
      {words.substr(0, 199),
       {"word word word word word word", "word word word word word word", "word word word word word word",
        "word word word word word word", "word word word word word word..."}},
  };
  for (const Case& c : cases) {
    kit_test::FakeMeasure fake;
    DrawList dl;
    dl.measurer = &fake;
    App app;
    app.now_playing_line = c.line;  // the line already shown: no swap, no previous line
    NowPlayingView view;
    view.title = "Title";
    view.line = c.line;
    view.playing = view.synced = view.has_line = true;
    FrameInput in;
    in.dt = 1.0f / 60;
    draw_now_playing_card(app, dl, in, Rect{100, 100, 380, 300}, view);
    std::vector<std::string> drawn;
    for (const auto& layout : fake.layouts) {
      if (layout.size != 17) continue;
      drawn.push_back(layout.text);
      EXPECT_EQ(layout.x, 122);
    }
    EXPECT_EQ(drawn, c.drawn) << c.line;
  }
}

namespace {

// An app on the Play page past its intro, with six short drills and sound off.
class PlayPage : public ::testing::Test {
 protected:
  void SetUp() override {
    set_sound_on(false);
    unsetenv("KAVIX_DEMO");
    std::string text;
    for (int i = 0; i < 6; ++i) text += "[D" + std::to_string(i) + "]\ntime = 5\n";
    ASSERT_TRUE(ensure_folder(data_.folder(), FileAccess::Normal));
    ASSERT_TRUE(write_file_atomic(data_.folder() / "drills.cfg", text));
    // Now playing off in the file, so app_new starts no worker: a real worker would read the test
    // run's shared session bus (where other tests own fake players) and replace the made-up track.
    ASSERT_TRUE(write_file_atomic(data_.folder() / "kavix.cfg", "lyrics=0\n"));
    app_ = app_new();
    app_.intro_t = kIntroLength;
    app_.settings.sound = false;
    app_.settings.demo = true;
    app_.page_clock = 5;  // past the entrance
  }
  void TearDown() override { store_now_playing_switch(false); }

  // One frame of the page alone, with a click at (x, y) when asked.
  void frame(std::optional<std::array<float, 2>> click = std::nullopt) {
    DrawList dl;
    FrameInput in;
    in.dt = 1.0f / 60;
    in.time = 10;
    if (click) {
      dl.mouse[0] = in.mouse[0] = (*click)[0];
      dl.mouse[1] = in.mouse[1] = (*click)[1];
      dl.clicked = in.clicked = true;
    }
    begin_widget_frame(app_.anims);
    draw_play_page(app_, dl, in, kX, kY, kW);
  }
  static std::array<float, 2> centre(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
  PlayLayout layout() const { return play_page_layout(kX, kY, kW, 1080); }

  static constexpr float kX = 260, kY = 40, kW = 1588;
  TempDataFolder data_;
  App app_;
};

}  // namespace

TEST_F(PlayPage, UpNextCardStartsItsDrillAndTheLastSlotIsTheTrackWhileOneIsKnown) {
  ASSERT_EQ(app_.drills.size(), 6u);
  const std::size_t today = daily_drill_index(app_);
  const std::vector<std::size_t> next = up_next_indices(today, 0, 6, 4);

  // Without a track the fourth slot is a drill card.
  store_now_playing_switch(false);
  frame();
  frame(centre(layout().cards[3]));
  ASSERT_TRUE(app_.drill.has_value());
  EXPECT_EQ(app_.drill->def.name, app_.drills[next[3]].name);
  leave_drill(app_);

  // With a track it is the now-playing card, which opens Settings.
  ASSERT_TRUE(show_demo_track("paused"));
  app_.settings.lyrics = true;
  app_.page_clock = 5;
  frame();
  frame(centre(layout().cards[3]));
  EXPECT_FALSE(app_.drill.has_value());
  EXPECT_EQ(app_.page, Page::Settings);
  EXPECT_EQ(app_.now_playing_line, "We kept the engine running");

  // The switch off hides the card at once, even with a track in the record.
  go_to_page(app_, Page::Play, false);
  app_.page_clock = 5;
  app_.settings.lyrics = false;
  frame();
  frame(centre(layout().cards[3]));
  ASSERT_TRUE(app_.drill.has_value());
  EXPECT_EQ(app_.drill->def.name, app_.drills[next[3]].name);
}

TEST_F(PlayPage, RankTileOpensProgress) {
  frame();
  // The rank tile.
  frame(centre(layout().rank_tile));
  EXPECT_EQ(app_.page, Page::Progress);
  EXPECT_FALSE(app_.drill.has_value());
}

TEST_F(PlayPage, GoalClickStepsTheGoalWithUndo) {
  app_.settings.goal = 10;
  // Without a measurer every text is 0 wide, so the goal's hover box starts 6 px left of the
  // track's left end minus 12: the link ends at x + w - 22, the goal track 36 px left of it.
  const float yl = layout().header_baseline;
  const float xl = kX + kW - 22;
  const float xg = xl - 36 - 64 - 12;
  frame();
  frame(std::array<float, 2>{xg + 10, yl - 5});
  EXPECT_EQ(app_.settings.goal, 15u);
  EXPECT_TRUE(app_.save_requested);
  ASSERT_TRUE(app_.toast.text);
  EXPECT_EQ(*app_.toast.text, "Daily goal set to 15 runs.");
  undo_last_change(app_);
  EXPECT_EQ(app_.settings.goal, 10u);
}

// Today's drill with a long name: the hero's chip ("Daily drill · …") and its button row ("Play …",
// "All drills", the ENTER tag) keep to the column beside the preview at every page width; the
// name ends in "..." and a short one is drawn whole.
TEST_F(PlayPage, ALongDrillNameEndsInAnEllipsisInTheHero) {
  std::string long_name;
  while (long_name.size() < 5000) long_name += "Long drill name ";
  for (const float w : {1100.0f, 1588.0f, 2300.0f}) {
    for (const std::string& name : {long_name, std::string("Short")}) {
      for (DrillDef& d : app_.drills) d.name = name;
      kit_test::FakeMeasure fake;
      DrawList dl;
      dl.measurer = &fake;
      FrameInput in;
      in.dt = 1.0f / 60;
      in.view_size[0] = kX + w;
      in.view_size[1] = 1080;
      begin_widget_frame(app_.anims);
      draw_play_page(app_, dl, in, kX, kY, w);
      const Rect hero = play_page_layout(kX, kY, w, 1080, play_tile_needs(dl, app_.settings, (w - 48) / 4)).hero;
      const float column_end = hero.x + 52 + hero.w - (hero.w >= 1000 ? std::fmin(0.4f * hero.w, 540.0f) : 0) - 116;
      const std::string where = std::to_string(static_cast<int>(w)) + " " + name.substr(0, 5);
      int found = 0;
      for (const auto& l : fake.layouts) {
        const bool chip = l.text.starts_with("Daily drill"), play = l.text.starts_with("Play " + name.substr(0, 4));
        if (!chip && !play && l.text != "All drills" && l.text != "ENTER") continue;
        ++found;
        EXPECT_LE(l.x + fake.measure(l.text, l.size), column_end + 0.01f) << where << ": " << l.text.substr(0, 20);
        if (chip || play) {
          EXPECT_EQ(l.text.ends_with("..."), name == long_name) << where << ": " << l.text;
        }
      }
      EXPECT_EQ(found, 4) << where;
    }
  }
}
