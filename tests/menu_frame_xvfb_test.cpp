// The menu frame with real input: the trainer's window on the test X server, driven by xdotool
// (moves, clicks, Ctrl+2, Alt+Left, the back button, a drag), frame by frame through the shared
// application-on-screen fixture; and the sensitivity finder from the Settings flyout's
// "Find my sens" to its results.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app_window.h"
#include "drill/bot_aim.h"
#include "finder/finder_plan.h"
#include "finder/finder_recommend.h"
#include "finder/finder_record.h"
#include "menu/menu_layout.h"
#include "menu/navigation.h"
#include "menu/toasts.h"
#include "temp_data_folder.h"

using namespace kavix;

namespace {

class MenuOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!screen_.start(&why)) GTEST_SKIP() << why;
    app().settings.demo = true;  // nothing saved
    app().toast.text.reset();
  }
  App& app() { return screen_.app(); }
  bool pump_until(const std::function<bool()>& done) { return screen_.pump_until(done); }
  void xdo(std::vector<std::string> args) { screen_.xdo(std::move(args)); }
  // The mouse of the last frame as the menu saw it (the flyout keeps it).
  bool mouse_at(float x, float y) { return app().flyout.last_mouse[0] == x && app().flyout.last_mouse[1] == y; }
  bool page_is(Page p) { return pump_until([&] { return app().page == p; }); }

  TempDataFolder data_;
  kavix_test::AppOnScreen screen_;
};

}  // namespace

TEST_F(MenuOnScreen, ClicksShortcutsFlyoutToastSwipeAndTheBackButton) {
  // Each item slides to its page.
  for (const std::size_t i : {1, 2, 3, 4, 5, 0}) {
    const Rect r = page_item_rect(i);
    screen_.click(r.x + 110, r.y + 23);
    ASSERT_TRUE(page_is(static_cast<Page>(i))) << i;
  }
  xdo({"mousemove", "1200", "600"});
  xdo({"key", "ctrl+2"});
  ASSERT_TRUE(page_is(Page::Drills));
  xdo({"key", "alt+Left"});
  ASSERT_TRUE(page_is(Page::Play));

  // Hovering Drills opens its flyout; a diagonal path across Progress and Leaderboard keeps it
  // open, a new point every frame, down to "Movement", which shows the Drills page so filtered.
  xdo({"mousemove", "124", "211"});
  ASSERT_TRUE(pump_until([&] { return app().flyout.open; }));
  for (int k = 1; k <= 12; ++k) {
    const int x = 124 + (300 - 124) * k / 12, y = 211 + (507 - 211) * k / 12;
    xdo({"mousemove", std::to_string(x), std::to_string(y)});
    ASSERT_TRUE(pump_until([&] { return mouse_at(x, y); })) << k;
    ASSERT_TRUE(app().flyout.open) << x << "," << y;
  }
  int frames = 0;
  ASSERT_TRUE(pump_until([&] { return ++frames > 2; }));
  xdo({"click", "1"});
  ASSERT_TRUE(pump_until([&] { return app().page == Page::Drills && app().drill_filter == DrillFilter::Movement; }));

  // A toast dragged 50 px springs back; one dragged 120 px goes.
  for (const int drag : {50, 120}) {
    SCOPED_TRACE(drag);
    show_toast(app(), "Playlist saved.");
    DrawList probe;  // the fixture draws without fonts: every text is 0 wide, here as there
    const Rect rest = toast_rest_rect(probe, "Playlist saved.", false, 1920, 1080);
    frames = 0;
    ASSERT_TRUE(pump_until([&] { return ++frames > 30; }));
    xdo({"mousemove", std::to_string(std::lround(rest.x + 20)), std::to_string(std::lround(rest.y + 23))});
    frames = 0;
    ASSERT_TRUE(pump_until([&] { return ++frames > 3; }));
    xdo({"mousedown", "1"});
    ASSERT_TRUE(pump_until([&] { return app().toast_display.dragging; }));
    xdo({"mousemove_relative", "--", std::to_string(drag), "0"});
    frames = 0;
    ASSERT_TRUE(pump_until([&] { return ++frames > 3; }));
    xdo({"mouseup", "1"});
    ASSERT_TRUE(pump_until([&] { return !app().toast_display.dragging; }));
    if (drag > kToastSwipe) {
      EXPECT_EQ(app().toast_display.dismiss_direction, 1.0f);
      ASSERT_TRUE(pump_until([&] { return !app().toast.text.has_value(); }));
    } else {
      EXPECT_EQ(app().toast_display.dismiss_direction, 0.0f);
      xdo({"mousemove", "1200", "300"});
      frames = 0;
      ASSERT_TRUE(pump_until([&] { return ++frames > 30; }));
      EXPECT_TRUE(app().toast.text.has_value());
      app().toast.text.reset();
    }
  }

  // The back button: a quick click goes back; a hold shows the hint and goes back on release.
  go_to_page(app(), Page::Progress, true);
  xdo({"mousedown", "8"});
  ASSERT_TRUE(pump_until([&] { return app().back.was_held; }));
  xdo({"mouseup", "8"});
  ASSERT_TRUE(page_is(Page::Drills));
  go_to_page(app(), Page::Signature, true);
  xdo({"mousedown", "8"});
  ASSERT_TRUE(pump_until([&] {
    const auto hint = app().anims.springs.find("back#p");
    return hint != app().anims.springs.end() && hint->second.value > 0.9f;
  }));
  EXPECT_EQ(app().page, Page::Signature);
  xdo({"mouseup", "8"});
  ASSERT_TRUE(page_is(Page::Drills));
}

// "Find my sens" from the Settings flyout: the introduction, Enter, the first test run played by
// the bot (real frames, then the bot to its end), the screen between runs, the second run left
// with Escape (back to the screen between runs, its count unchanged); then a test hook records
// the other fifteen runs so the results show, "Use this sens" takes the proposal, and Ctrl+Z
// puts the old sensitivity back.
TEST_F(MenuOnScreen, FinderIntroFirstRoundsWithTheBotAndResults) {
  const float own_sens = app().settings.sens;
  xdo({"mousemove", "124", "411"});
  ASSERT_TRUE(pump_until([&] { return app().flyout.open && app().flyout.index == 5; }));
  screen_.click(300, 441);
  ASSERT_TRUE(pump_until([&] { return app().finder.phase == FinderPhase::Intro; }));
  auto settled = [&] { return pump_until([&] { return app().finder.clock > 0.6f && !app().drill; }); };
  ASSERT_TRUE(settled());

  xdo({"key", "Return"});
  ASSERT_TRUE(pump_until([&] { return app().drill.has_value(); }));
  app().demo_aimer.emplace();
  ASSERT_TRUE(pump_until([&] { return app().drill && app().drill->phase == RunPhase::Running; }));
  // The bot's first shots in real frames, and the rest of the 12 s at once (unless the run, which
  // keeps to the real clock, is already over on a slow machine).
  ASSERT_TRUE(pump_until([&] { return !app().drill || app().drill->shots > 0; }));
  if (app().drill) autoplay_run(*app().drill, app().settings);
  ASSERT_TRUE(pump_until([&] { return !app().drill && app().finder.run_index == 1; }));
  ASSERT_EQ(app().finder.runs.size(), 1u);
  EXPECT_GT(app().finder.runs[0].score, 0);
  ASSERT_TRUE(settled());
  EXPECT_EQ(app().finder.phase, FinderPhase::Running);

  xdo({"key", "Return"});
  ASSERT_TRUE(pump_until([&] { return app().drill && app().drill->phase == RunPhase::Running; }));
  xdo({"key", "Escape"});
  ASSERT_TRUE(pump_until([&] { return !app().drill; }));
  EXPECT_EQ(app().finder.phase, FinderPhase::Running);
  EXPECT_EQ(app().finder.run_index, 1u);
  EXPECT_EQ(app().finder.runs.size(), 1u);

  // The test hook: the other fifteen runs recorded as if played.
  FinderState& f = app().finder;
  for (std::uint64_t n = f.runs.size(); n < kFinderRunCount; ++n) {
    MotionStats m;
    m.h_error = n % 2 == 0 ? 0.1f : -0.05f;
    m.h_weight = 3.0f;
    m.v_error = 0.02f;
    m.v_weight = 2.0f;
    m.h_over = n % 2 == 0 ? 3 : 1;
    m.h_short = n % 2 == 0 ? 1 : 2;
    m.quality_count = 6;
    m.quality = 0.8f;
    if (n % 4 == 2) m.h_speed_ratio = 0.95f;
    f.current_test = f.next_test;
    finder_add_run(f, finder_run_kind(n), static_cast<std::int64_t>(5000 + 300 * (n % 3)), 0.7f, m);
  }
  ASSERT_EQ(f.phase, FinderPhase::Results);
  ASSERT_TRUE(settled());
  const float proposed = finder_proposal(finder_recommend(f), app().settings).sens;
  // "Use this sens" sits at the card's content left, 106 px above its bottom.
  const float h = std::fmin(1080.0f - 160.0f, 760.0f), w = std::fmin(1920.0f - 240.0f, 1180.0f);
  screen_.click(std::round((1920.0f - w) / 2.0f) + 56.0f + 110.0f, std::round((1080.0f - h) / 2.0f) + h - 106.0f + 25.0f);
  ASSERT_TRUE(pump_until([&] { return app().finder.phase == FinderPhase::None && app().page == Page::Settings; }));
  EXPECT_FLOAT_EQ(app().settings.sens, proposed);
  ASSERT_TRUE(app().toast.text);
  EXPECT_EQ(app().toast.text->rfind("Sens set to ", 0), 0u);
  xdo({"key", "ctrl+z"});
  ASSERT_TRUE(pump_until([&] { return app().settings.sens == own_sens; }));
}
