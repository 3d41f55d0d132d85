// The finder's screens: the 0.35 s gate on Enter and the first button, the captions and texts by
// run index, the sensitivity's decimals, the stat tiles and the best speed column, and the chart
// left out of a short window. Screens are driven with scripted frames into plain draw lists; a
// fake measurer records the texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "finder/finder_plan.h"
#include "games/game_table.h"
#include "kit_cmds.h"
#include "menu/app.h"
#include "menu/finder_screens.h"

using namespace kavix;
using kavix::kit_test::FakeMeasure;

namespace {

// One frame of the screens after `clock` s on them, with the keys given.
struct ScreenFrame {
  // The draw list measures through this fake, so every text the screens lay out ends up in
  // measure.layouts, where drew() looks for it.
  FakeMeasure measure;
  DrawList dl;
  FrameInput in;
  // window_h only sets the view height; the results test passes 700 and 1080 to see which parts
  // are left out.
  ScreenFrame(App& app, float clock, std::vector<MenuKey> keys, float window_h = 1080) {
    dl.measurer = &measure;
    in.dt = 1.0f / 60.0f;
    in.view_size[1] = window_h;
    in.menu_keys = std::move(keys);
    // With clock 0.4 and dt 1/60, the state starts at about 0.3833, and the screens see 0.4 after
    // adding this frame's step, so the clock values in the tests are what the screens compare.
    app.finder.clock = clock - in.dt;  // the screens add this frame's step first
    draw_finder_screens(app, dl, in);
  }
  // The match is on a whole laid-out text, not a part of one.
  bool drew(std::string_view text) const {
    return std::any_of(measure.layouts.begin(), measure.layouts.end(),
                       [&](const FakeMeasure::Layout& l) { return l.text == text; });
  }
};

// v_over is given the h_short count and v_short keeps its default, so below Y reads "3 / 0": over
// 1 + 2, short 0.
FinderRun run(FinderDrillKind kind, std::uint32_t h_over, std::uint32_t h_short, std::uint32_t flicks, float eff,
              std::optional<float> speed = std::nullopt) {
  FinderRun r;
  r.kind = kind;
  r.motion.h_over = h_over;
  r.motion.h_short = h_short;
  r.motion.v_over = h_short;
  r.motion.quality_count = flicks;
  r.motion.quality = eff;
  r.motion.h_speed_ratio = speed;
  return r;
}

}  // namespace

// Enter is tried on either side of the 0.35 s gate, at 0.2 s and 0.4 s. Escape is tried at 0.1 s
// in each phase and leaves anyway.
TEST(FinderScreens, EnterWaitsForTheScreenToSettleAndEscapeAlwaysLeaves) {
  struct Case {
    FinderPhase phase;
    float clock;
    MenuKeyCode key;
    FinderPhase after;
  };
  const Case cases[] = {
      {FinderPhase::Intro, 0.2f, MenuKeyCode::Enter, FinderPhase::Intro},
      {FinderPhase::Intro, 0.4f, MenuKeyCode::Enter, FinderPhase::Running},
      {FinderPhase::Intro, 0.1f, MenuKeyCode::Escape, FinderPhase::None},
      {FinderPhase::Running, 0.2f, MenuKeyCode::Enter, FinderPhase::Running},
      {FinderPhase::Running, 0.1f, MenuKeyCode::Escape, FinderPhase::None},
      {FinderPhase::Results, 0.2f, MenuKeyCode::Enter, FinderPhase::Results},
      {FinderPhase::Results, 0.4f, MenuKeyCode::Enter, FinderPhase::None},  // "Use this sens"
      {FinderPhase::Results, 0.1f, MenuKeyCode::Escape, FinderPhase::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.phase) << " at " << c.clock);
    App app;
    app.drills.push_back(drill_def_new("Grid"));
    app.finder.phase = c.phase;
    app.finder.own_cm = {40, 40};
    app.finder.centre = std::log(40.0f);
    ScreenFrame f(app, c.clock, {{c.key, 0}});
    EXPECT_EQ(app.finder.phase, c.after);
    // Enter on a settled screen between runs starts the next test run.
    EXPECT_EQ(app.drill.has_value(), c.phase != FinderPhase::Results && c.after == FinderPhase::Running &&
                                         c.key == MenuKeyCode::Enter && c.clock > 0.35f);
  }
}

TEST(FinderScreens, CaptionsAndTextsFollowTheRunIndex) {
  // The zero-based run index is shown one-based: index 3 is a warm-up, and indices 5 and 15 carry
  // a pass number.
  EXPECT_EQ(finder_run_caption(3), "Run 4 of 16  ·  warm-up");
  EXPECT_EQ(finder_run_caption(5), "Run 6 of 16  ·  pass 2 of 4");
  EXPECT_EQ(finder_run_caption(15), "Run 16 of 16  ·  pass 4 of 4");

  App app;
  app.finder.phase = FinderPhase::Running;
  // Index 5 is a vertical-flicks test run, so the screen shows the drill's title, its instruction
  // and the note that the sens may feel different. Index 2 below is a warm-up at the player's own
  // sens on a tracking drill.
  app.finder.run_index = 5;
  ScreenFrame f(app, 1.0f, {});
  EXPECT_TRUE(f.drew("Vertical flicks"));
  EXPECT_TRUE(f.drew("Click each target. These spread up and down, so it's mostly your Y."));
  EXPECT_TRUE(f.drew("The sens might feel different this time. That's on purpose, so just play it normally."));
  app.finder.run_index = 2;
  ScreenFrame warm(app, 1.0f, {});
  EXPECT_TRUE(warm.drew("This one's at your own sens. Get comfortable."));
  EXPECT_TRUE(warm.drew("Keep your crosshair on the target. No clicking, just follow it."));
}

TEST(FinderScreens, SensDecimalsStatTilesAndTheBestColumn) {
  std::string s;
  // The sensitivity keeps four significant digits: 1.5 gets three decimals and 12.5 gets two.
  append_sens_text(s, 1.5f);
  EXPECT_EQ(s, "1.500");
  s.clear();
  append_sens_text(s, 12.5f);
  EXPECT_EQ(s, "12.50");

  // The column with the highest value wins, and a tie goes to the lower index: 0.4/0.4 gives 0,
  // 0.5/0.5 gives 1, and all zeros give 0.
  EXPECT_EQ(best_speed_column(0.4f, 0.4f, 0.2f), 0u);
  EXPECT_EQ(best_speed_column(0.2f, 0.5f, 0.5f), 1u);
  EXPECT_EQ(best_speed_column(0.1f, 0.2f, 0.3f), 2u);
  EXPECT_EQ(best_speed_column(0.0f, 0.0f, 0.0f), 0u);

  const std::vector<FinderRun> flicks_only = {run(FinderDrillKind::WideFlicks, 3, 1, 10, 0.9f),
                                              run(FinderDrillKind::MicroAdjusts, 1, 2, 30, 0.5f)};
  const FinderStatTexts t = finder_stat_texts(flicks_only);
  // X over is 3 + 1 and X short is 1 + 2 across the two flick runs.
  EXPECT_EQ(t.x_over_short, "4 / 3");
  EXPECT_EQ(t.y_over_short, "3 / 0");
  EXPECT_EQ(t.path_efficiency, "60%");  // (10 × 0.9 + 30 × 0.5) / 40
  // With no tracking runs there is no speed to show.
  EXPECT_EQ(t.tracking_speed, "--");

  // Tracking runs count their over and short but not toward path efficiency.
  const std::vector<FinderRun> with_tracking = {run(FinderDrillKind::Tracking, 1, 0, 50, 0.1f, 1.1f),
                                                run(FinderDrillKind::Tracking, 0, 1, 0, 0.0f, 0.9f),
                                                run(FinderDrillKind::Tracking, 0, 0, 0, 0.0f)};
  // The first run's 50 flicks at 0.1 are not counted, so path efficiency is 0%. The speed ratios
  // 1.1 and 0.9 give 100%, and the third run, which has no ratio, is left out of the list.
  const FinderStatTexts u = finder_stat_texts(with_tracking);
  EXPECT_EQ(u.x_over_short, "1 / 1");
  EXPECT_EQ(u.path_efficiency, "0%");
  EXPECT_EQ(u.tracking_speed, "100%");
  EXPECT_EQ(tracking_speed_ratios(with_tracking), (std::vector<float>{1.1f, 0.9f}));
}

TEST(FinderScreens, ResultsLeaveTheChartOutOfAShortWindow) {
  // The chart caption and the "Middle" label are drawn at 1080 but not at 700. The other texts
  // appear at both heights, and "--" appears because there are no runs.
  for (const float h : {1080.0f, 700.0f}) {
    SCOPED_TRACE(h);
    App app;
    app.finder.phase = FinderPhase::Results;
    app.finder.own_cm = {40, 30};
    app.finder.centre = std::log(40.0f);
    ScreenFrame f(app, 1.0f, {}, h);
    EXPECT_TRUE(f.drew("Your sens"));
    EXPECT_TRUE(f.drew("Tracking speed"));
    EXPECT_TRUE(f.drew("--"));
    EXPECT_EQ(f.drew("How you played at each speed"), h > 1000.0f);
    EXPECT_EQ(f.drew("Middle"), h > 1000.0f);
  }
}
