// The command palette in the real window on an X server of the test's own, driven by xdotool as
// a player would: Ctrl+K, typing, the arrows, Enter, Escape, the mouse, and every quick action
// checked by what it changed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app_window.h"
#include "fake_programs.h"
#include "menu/drill_start.h"
#include "menu/menu_layout.h"
#include "menu/navigation.h"
#include "temp_data_folder.h"

using namespace kavix;

namespace {

class PaletteOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!screen_.start(&why)) GTEST_SKIP() << why;
    app().settings.demo = true;
    bin_.add("xdg-open");
  }

  App& app() { return screen_.app(); }
  void xdo(std::vector<std::string> args) { screen_.xdo(std::move(args)); }
  bool pump_until(const std::function<bool()>& done) { return screen_.pump_until(done); }
  bool palette_gone() { return !app().palette.query; }

  // Ctrl+K, the query typed, Enter; then waits until the palette closes.
  void run_query(const std::string& query) {
    xdo({"key", "ctrl+k"});
    ASSERT_TRUE(pump_until([&] { return app().palette.query && app().palette.open; })) << query;
    xdo({"type", "--delay", "20", query});
    ASSERT_TRUE(pump_until([&] { return app().palette.query == query; })) << query;
    xdo({"key", "Return"});
    ASSERT_TRUE(pump_until([&] { return !app().palette.open; })) << query;
  }

  TempDataFolder data_;  // before the application: it reads its data folder at start
  kavix_test::FakePrograms bin_;
  kavix_test::AppOnScreen screen_;
};

}  // namespace

TEST_F(PaletteOnScreen, KeysAndMouseOpenChooseRunAndClose) {
  // The sidebar's search box opens it too; Escape closes it.
  const Rect box = search_box_rect();
  screen_.click(box.x + box.w / 2, box.y + box.h / 2);
  ASSERT_TRUE(pump_until([&] { return app().palette.query && app().palette.open; }));
  xdo({"key", "Escape"});
  ASSERT_TRUE(pump_until([&] { return palette_gone(); }));

  // Ctrl+K, typing, Enter: the page opens and the palette fades away.
  run_query("sett");
  EXPECT_EQ(app().page, Page::Settings);
  ASSERT_TRUE(pump_until([&] { return palette_gone(); }));

  // The arrows wrap and Enter runs the highlighted row.
  xdo({"key", "ctrl+k"});
  ASSERT_TRUE(pump_until([&] { return app().palette.open; }));
  xdo({"key", "Up", "Up", "Down"});
  ASSERT_TRUE(pump_until([&] { return app().palette.selected == 8; }));
  xdo({"key", "Return"});
  // The ninth row of the empty query is "Find my sens".
  ASSERT_TRUE(pump_until([&] { return app().finder.phase == FinderPhase::Intro; }));
  close_overlays(app());
  ASSERT_TRUE(pump_until([&] { return palette_gone(); }));

  // Escape closes without running anything.
  const Page before = app().page;
  xdo({"key", "ctrl+k"});
  ASSERT_TRUE(pump_until([&] { return app().palette.open; }));
  xdo({"key", "Escape"});
  ASSERT_TRUE(pump_until([&] { return palette_gone(); }));
  EXPECT_EQ(app().page, before);

  // Hover picks the row under a moving mouse, a click runs it: the panel's top is at 162 and row 3
  // (Leaderboard) is centred 391 px down.
  xdo({"key", "ctrl+k"});
  ASSERT_TRUE(pump_until([&] { return app().palette.open; }));
  xdo({"mousemove", "960", "391"});
  ASSERT_TRUE(pump_until([&] { return app().palette.selected == 3; }));
  xdo({"click", "1"});
  ASSERT_TRUE(pump_until([&] { return app().page == Page::Leaderboard && !app().palette.open; }));

  // A press outside the panel closes it.
  ASSERT_TRUE(pump_until([&] { return palette_gone(); }));
  xdo({"key", "ctrl+k"});
  ASSERT_TRUE(pump_until([&] { return app().palette.open; }));
  xdo({"mousemove", "5", "5", "click", "1"});
  ASSERT_TRUE(pump_until([&] { return palette_gone(); }));
  EXPECT_EQ(app().page, Page::Leaderboard);
}

TEST_F(PaletteOnScreen, EveryQuickActionDoesItsJob) {
  run_query("vod");
  EXPECT_EQ(app().page, Page::Drills);
  ASSERT_TRUE(app().panel_drill.has_value());
  EXPECT_EQ(app().drills[*app().panel_drill].name, "Voduderu");

  struct OverlayCase { std::string query; Overlay want; };
  for (const OverlayCase& c : {OverlayCase{"change my fov", Overlay::FieldOfView},
                               OverlayCase{"change my keys", Overlay::Controls},
                               OverlayCase{"drill look", Overlay::Customize},
                               OverlayCase{"playlists", Overlay::Playlists}}) {
    run_query(c.query);
    EXPECT_EQ(app().overlay, c.want) << c.query;
  }
  run_query("edit my");
  EXPECT_TRUE(app().editor_open);
  EXPECT_EQ(app().overlay, Overlay::None);

  run_query("find my");
  EXPECT_EQ(app().finder.phase, FinderPhase::Intro);
  close_overlays(app());

  run_query("go full");
  ASSERT_TRUE(pump_until([&] { return app().is_fullscreen; }));

  run_query("turn sound");
  EXPECT_TRUE(app().settings.sound);
  EXPECT_EQ(app().toast.text, "Sound's on.");
  app().settings.sound = false;

  app().settings.runs.push_back(RunRecord{.drill = "Voduderu", .skill = "Clicking", .score = 4321});
  run_query("export");
  EXPECT_EQ(app().toast.text, "Saved 1 run to kavix-runs.csv.");
  EXPECT_TRUE(std::filesystem::exists(data_.folder() / "kavix-runs.csv"));
  const std::vector<std::string> shown = bin_.calls("xdg-open");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], data_.folder().string());

  run_query("today");
  ASSERT_TRUE(pump_until([&] { return app().drill.has_value(); }));
  EXPECT_EQ(app().drill->def.name, app().drills[daily_drill_index(app())].name);
  leave_drill(app());
  ASSERT_TRUE(pump_until([&] { return palette_gone(); }));

  const std::uint64_t seed = app().seed;
  run_query("random");
  ASSERT_TRUE(pump_until([&] { return app().drill.has_value(); }));
  EXPECT_NE(app().seed, seed);
  leave_drill(app());
}
