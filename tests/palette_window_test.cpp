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

#include "fake_programs.h"
#include "main/frame_tick.h"
#include "main/main_window.h"
#include "menu/drill_start.h"
#include "menu/intro_clock.h"
#include "menu/navigation.h"
#include "private_xvfb.h"
#include "sound/sound_controls.h"
#include "temp_data_folder.h"
#include "vantleui-render/renderer.h"

using namespace kavix;

namespace {

constexpr std::chrono::seconds kPatience{30};  // for any one step, generous for a loaded machine

class PaletteOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (xvfb_.display().empty()) GTEST_SKIP() << "no Xvfb";
    setenv("DISPLAY", xvfb_.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("KAVIX_DEMO");
    window_system_stop();  // a window system another test started on another driver
    std::string why;
    if (!window_system_start(&why)) GTEST_SKIP() << why;
    window_ = window_create({.title = "Kavix", .fullscreen = false, .width = 640, .height = 480, .visible = true},
                            &why);
    if (window_ == nullptr) GTEST_SKIP() << why;
    std::optional<Renderer> r = renderer_create(window_surface_host(*window_), &why);
    if (!r) GTEST_SKIP() << why;
    int cw = 0, ch = 0;
    window_client_size(*window_, &cw, &ch);
    renderer_set_scale(*r, ui_scale_for_height(ch));
    set_sound_on(false);
    App app = app_new();
    app.settings.sound = false;
    app.settings.demo = true;
    app.intro_t = kIntroLength;
    app.is_fullscreen = false;
    mw_ = main_window_new(std::move(app), nullptr, std::nullopt, 3.0f);
    mw_.window = window_;
    mw_.renderer = std::move(r);
    bin_.add("xdg-open");
    ASSERT_TRUE(pump_until([] { return true; }));
    xdo({"mousemove", "600", "20"});
  }

  void TearDown() override {
    if (mw_.renderer) renderer_destroy(*mw_.renderer);
    mw_.renderer.reset();
    mw_.window = nullptr;
    if (window_) window_destroy(window_);
    window_system_stop();
  }

  App& app() { return mw_.app; }

  void xdo(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    ASSERT_EQ(kavix_test::run_on_display(xvfb_.display(), args), 0) << args[1];
  }

  // Runs frames of the real window until done() holds; false when it never did.
  bool pump_until(const std::function<bool()>& done) {
    struct Ctx {
      MainWindow* mw;
      const std::function<bool()>* done;
      std::chrono::steady_clock::time_point until;
      bool ok = false;
    } ctx{&mw_, &done, std::chrono::steady_clock::now() + kPatience};
    EventLoop loop;
    loop.window = window_;
    loop.poll_continuously = true;
    EventLoopCallbacks cb;
    cb.user = &ctx;
    cb.window_event = [](void* u, EventLoop& l, const WindowEvent& e) {
      handle_window_event(*static_cast<Ctx*>(u)->mw, l, e);
    };
    cb.about_to_wait = [](void* u, EventLoop& l) {
      auto& c = *static_cast<Ctx*>(u);
      frame_tick(*c.mw, l);
      c.ok = (*c.done)();
      if (c.ok || std::chrono::steady_clock::now() > c.until) l.exit_requested = true;
    };
    run_event_loop(loop, cb);
    return ctx.ok;
  }

  bool palette_gone() { return !app().palette.query; }

  // Ctrl+K, the query typed, Enter; then waits until the palette has faded.
  void run_query(const std::string& query) {
    xdo({"key", "ctrl+k"});
    ASSERT_TRUE(pump_until([&] { return app().palette.query && app().palette.open; })) << query;
    xdo({"type", "--delay", "20", query});
    ASSERT_TRUE(pump_until([&] { return app().palette.query == query; })) << query;
    xdo({"key", "Return"});
    ASSERT_TRUE(pump_until([&] { return !app().palette.open; })) << query;
  }

  kavix_test::PrivateXvfb xvfb_;
  TempDataFolder data_;
  kavix_test::FakePrograms bin_;
  Window* window_ = nullptr;
  MainWindow mw_;
};

}  // namespace

TEST_F(PaletteOnScreen, KeysAndMouseOpenChooseRunAndClose) {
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

  // Hover picks the row under a moving mouse, a click runs it. The window is 640 x 480 at UI
  // scale 0.75: the panel's top is at 96 logical px and row 3 (Leaderboard) is centred 325 px down.
  xdo({"key", "ctrl+k"});
  ASSERT_TRUE(pump_until([&] { return app().palette.open; }));
  xdo({"mousemove", "320", "244"});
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
  EXPECT_EQ(app().panel_drill, "Voduderu");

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
  EXPECT_EQ(app().toast.text, "Saved 1 runs to kavix-runs.csv.");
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
