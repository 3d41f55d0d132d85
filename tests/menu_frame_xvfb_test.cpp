// The menu frame with real input: the trainer's window on a private X server, driven by xdotool
// (moves, clicks, Ctrl+2, Alt+Left, the back button, a drag). The test runs the window's own
// event loop; after each frame a script takes its next step once the state it waits for shows,
// with generous time limits, so a loaded machine only makes it slower.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/anim_store.h"
#include "main/fonts.h"
#include "main/frame_tick.h"
#include "main/main_window.h"
#include "finder/finder_plan.h"
#include "finder/finder_recommend.h"
#include "finder/finder_record.h"
#include "menu/finder_screens.h"
#include "menu/intro_clock.h"
#include "menu/menu_layout.h"
#include "menu/navigation.h"
#include "menu/toasts.h"
#include "private_xvfb.h"
#include "temp_data_folder.h"
#include "vantleui-render/renderer.h"

using namespace kavix;
using namespace std::chrono_literals;

namespace {

// One step: an action (xdotool or a direct poke), then the state it waits for.
struct Step {
  std::string what;
  std::function<void()> act;
  std::function<bool()> done;
};

struct Script {
  MainWindow* mw = nullptr;
  std::vector<Step> steps;
  std::size_t next = 0;
  bool acted = false;
  std::uint64_t frames = 0;
  std::chrono::steady_clock::time_point since{};
  std::string failed;  // the step that timed out
};

constexpr auto kStepLimit = 180s;  // a test run plays 15 s of game time; a loaded machine draws slowly

void after_frame(Script& s, EventLoop& loop) {
  ++s.frames;
  if (s.next >= s.steps.size()) {
    loop.exit_requested = true;
    return;
  }
  Step& step = s.steps[s.next];
  if (!s.acted) {
    if (step.act) step.act();
    s.acted = true;
    s.since = std::chrono::steady_clock::now();
    return;
  }
  if (step.done()) {
    // The next step acts in this same frame, so a path of moves puts the pointer somewhere new
    // every frame, as a hand does.
    ++s.next;
    s.acted = false;
    if (s.next < s.steps.size()) {
      Step& following = s.steps[s.next];
      if (following.act) following.act();
      s.acted = true;
      s.since = std::chrono::steady_clock::now();
    }
  } else if (std::chrono::steady_clock::now() - s.since > kStepLimit) {
    s.failed = step.what;
    loop.exit_requested = true;
  }
}

void run_script(MainWindow& mw, Script& script) {
  script.mw = &mw;
  EventLoop loop;
  EventLoopCallbacks cb;
  struct Ctx {
    MainWindow* mw;
    Script* script;
  } ctx{&mw, &script};
  cb.user = &ctx;
  cb.resumed = [](void* u, EventLoop& l) {
    auto& c = *static_cast<Ctx*>(u);
    if (c.mw->window) return;
    std::string why;
    Window* w = window_create({.title = "Kavix", .fullscreen = true, .width = 1920, .height = 1080, .visible = true},
                              &why);
    ASSERT_NE(w, nullptr) << why;
    std::optional<Renderer> r = renderer_create(window_surface_host(*w), &why);
    ASSERT_TRUE(r) << why;
    int cw = 0, ch = 0;
    window_client_size(*w, &cw, &ch);
    renderer_set_scale(*r, ui_scale_for_height(ch));
    c.mw->window = w;
    c.mw->renderer = std::move(r);
    l.window = w;
    l.redraw_requested = true;
  };
  cb.window_event = [](void* u, EventLoop& l, const WindowEvent& e) {
    handle_window_event(*static_cast<Ctx*>(u)->mw, l, e);
  };
  cb.redraw = [](void* u, EventLoop& l) {
    auto& c = *static_cast<Ctx*>(u);
    frame_tick(*c.mw, l);
    after_frame(*c.script, l);
  };
  run_event_loop(loop, cb);
  if (mw.renderer) renderer_destroy(*mw.renderer);
  mw.renderer.reset();
  window_destroy(mw.window);
  mw.window = nullptr;
}

}  // namespace

TEST(MenuFrameXvfb, ClicksShortcutsFlyoutToastSwipeAndTheBackButton) {
  kavix_test::PrivateXvfb server("1920x1080x24");
  if (server.display().empty()) GTEST_SKIP() << "Xvfb could not be started";
  TempDataFolder data;
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string why;
  if (!window_system_start(&why)) GTEST_SKIP() << why;

  App app = app_new();
  app.intro_t = kIntroLength;  // straight to the menu
  app.settings.demo = true;    // nothing saved
  app.toast.text.reset();
  MainWindow mw = main_window_new(std::move(app), std::make_unique<FontStore>(load_fonts()), std::nullopt, 3.0f);
  App& a = mw.app;

  const std::string display = server.display();
  auto xdo = [display](std::vector<std::string> args) {
    return [display, args]() mutable {
      args.insert(args.begin(), "xdotool");
      EXPECT_EQ(kavix_test::run_on_display(display, args), 0) << args[1];
    };
  };
  auto item_centre = [](std::size_t i) {
    const Rect r = page_item_rect(i);
    return std::vector<std::string>{"mousemove", std::to_string(static_cast<int>(r.x + 110)),
                                    std::to_string(static_cast<int>(r.y + 23))};
  };
  auto page_is = [&a](Page p) { return [&a, p] { return a.page == p; }; };
  Script s;
  std::uint64_t mark = 0;
  auto frames_later = [&s, &mark](std::uint64_t n) {
    return [&s, &mark, n] {
      if (mark == 0) mark = s.frames;
      if (s.frames < mark + n) return false;
      mark = 0;
      return true;
    };
  };

  s.steps.push_back({"window up", nullptr, frames_later(5)});
  // Each item slides to its page (the highlight and the page glide; the slide spring is reset).
  for (const std::size_t i : {1, 2, 3, 4, 5, 0}) {
    s.steps.push_back({"move to item " + std::to_string(i), xdo(item_centre(i)), frames_later(3)});
    s.steps.push_back({"click item " + std::to_string(i), xdo({"click", "1"}), page_is(static_cast<Page>(i))});
  }
  s.steps.push_back({"away", xdo({"mousemove", "1200", "600"}), frames_later(3)});
  s.steps.push_back({"Ctrl+2", xdo({"key", "ctrl+2"}), page_is(Page::Drills)});
  s.steps.push_back({"Alt+Left", xdo({"key", "alt+Left"}), page_is(Page::Play)});

  // Hovering Drills opens its flyout; a diagonal path across Progress and Leaderboard keeps it
  // open down to "Movement", which shows the Drills page with that filter.
  s.steps.push_back({"hover Drills", xdo({"mousemove", "124", "211"}), [&a] { return a.flyout.open; }});
  for (int k = 1; k <= 12; ++k) {
    const int x = 124 + (300 - 124) * k / 12, y = 211 + (507 - 211) * k / 12;
    s.steps.push_back({"diagonal " + std::to_string(k), xdo({"mousemove", std::to_string(x), std::to_string(y)}),
                       [&a, &mw, x, y] {
                         if (mw.mouse[0] != x || mw.mouse[1] != y) return false;
                         EXPECT_TRUE(a.flyout.open) << x << "," << y;
                         return true;
                       }});
  }
  s.steps.push_back({"pick Movement", xdo({"click", "1"}), [&a] {
                       return a.page == Page::Drills && a.drill_filter == DrillFilter::Movement;
                     }});

  // A toast dragged 120 px right goes; one dragged 50 px springs back.
  Rect rest{};
  auto toast_at = [&a, &mw, &rest](const char* text) {
    return [&a, &mw, &rest, text] {
      show_toast(a, text);
      DrawList probe;
      probe.measurer = mw.fonts.get();
      rest = toast_rest_rect(probe, text, false, 1920, 1080);
    };
  };
  for (const int drag : {50, 120}) {
    const std::string d = std::to_string(drag);
    s.steps.push_back({"toast " + d, toast_at("Playlist saved."), frames_later(30)});
    s.steps.push_back({"onto toast " + d, [&] { xdo({"mousemove", std::to_string(int(rest.x + 20)),
                                                    std::to_string(int(rest.y + 23))})(); },
                       frames_later(3)});
    s.steps.push_back({"press " + d, xdo({"mousedown", "1"}), [&a] { return a.toast_display.dragging; }});
    s.steps.push_back({"drag " + d, xdo({"mousemove_relative", "--", d, "0"}), frames_later(3)});
    s.steps.push_back({"release " + d, xdo({"mouseup", "1"}), [&a] { return !a.toast_display.dragging; }});
    if (drag > kToastSwipe) {
      s.steps.push_back({"swiped away", nullptr, [&a] { return !a.toast.text.has_value(); }});
    } else {
      s.steps.push_back({"sprang back", xdo({"mousemove", "1200", "300"}), [&a] {
                           EXPECT_EQ(a.toast_display.dismiss_direction, 0.0f);
                           return a.toast.text.has_value();
                         }});
    }
  }

  // The back button: a click goes back; a hold shows the hint and goes back on release.
  s.steps.push_back({"to Progress", [&a] { go_to_page(a, Page::Progress, true); }, frames_later(3)});
  // A quick click: down for a few frames (the frame input sees the button held), then up.
  s.steps.push_back({"back down", xdo({"mousedown", "8"}), [&a] { return a.back.was_held; }});
  s.steps.push_back({"back up", xdo({"mouseup", "8"}), page_is(Page::Drills)});
  s.steps.push_back({"to Signature", [&a] { go_to_page(a, Page::Signature, true); }, frames_later(3)});
  s.steps.push_back({"back held", xdo({"mousedown", "8"}), [&a] { return a.back.hold > 0.3f; }});
  s.steps.push_back({"hint shows", nullptr, [&a] {
                       const auto hint = a.anims.springs.find("back#p");
                       return a.page == Page::Signature && hint != a.anims.springs.end() && hint->second.value > 0.9f;
                     }});
  s.steps.push_back({"back let go", xdo({"mouseup", "8"}), page_is(Page::Drills)});

  run_script(mw, s);
  window_system_stop();  // before the private server goes, so another test can start its own
  EXPECT_EQ(s.failed, "") << "timed out waiting: " << s.failed;
  EXPECT_EQ(s.next, s.steps.size());
}

// The sensitivity finder through the Settings flyout's "Find my sens": the introduction, Enter,
// the first test run played by the bot, the screen between runs, the second run left with Escape
// (back to the screen between runs); then a test hook records the other fifteen runs so the
// results show, and "Use this sens" takes the proposal, which
// Ctrl+Z puts back. With KAVIX_TEST_SHOT_DIR set, each screen is saved there as a PNG.
TEST(FinderScreensXvfb, IntroFirstRoundsWithTheBotAndResults) {
  // A small screen keeps the software renderer quick, so the test runs play at full speed: at
  // 960 × 540 the UI scale is 0.75, and logical point p is at physical 0.75 p.
  kavix_test::PrivateXvfb server("960x540x24");
  if (server.display().empty()) GTEST_SKIP() << "Xvfb could not be started";
  TempDataFolder data;
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string why;
  if (!window_system_start(&why)) GTEST_SKIP() << why;

  App app = app_new();
  app.intro_t = kIntroLength;
  app.settings.demo = true;
  app.settings.sound = false;
  app.toast.text.reset();
  const float own_sens = app.settings.sens;
  MainWindow mw = main_window_new(std::move(app), std::make_unique<FontStore>(load_fonts()), std::nullopt, 3.0f);
  App& a = mw.app;

  const std::string display = server.display();
  constexpr float kScale = 0.75f;
  auto at = [kScale](float x, float y) {
    return std::vector<std::string>{"mousemove", std::to_string(static_cast<int>(std::lround(x * kScale))),
                                    std::to_string(static_cast<int>(std::lround(y * kScale)))};
  };
  auto xdo = [display](std::vector<std::string> args) {
    return [display, args]() mutable {
      args.insert(args.begin(), "xdotool");
      EXPECT_EQ(kavix_test::run_on_display(display, args), 0) << args[1];
    };
  };
  const char* shot_dir = std::getenv("KAVIX_TEST_SHOT_DIR");
  auto shot = [display, shot_dir](const char* name) {
    return [display, shot_dir, name] {
      if (shot_dir != nullptr)
        kavix_test::run_on_display(display, {"import", "-window", "root", std::string(shot_dir) + "/" + name + ".png"});
    };
  };
  Script s;
  std::uint64_t mark = 0;
  auto frames_later = [&s, &mark](std::uint64_t n) {
    return [&s, &mark, n] {
      if (mark == 0) mark = s.frames;
      if (s.frames < mark + n) return false;
      mark = 0;
      return true;
    };
  };
  // Ready for Enter: the screen has been up 0.35 s and has faded in.
  auto screen_ready = [&a] { return a.finder.clock > 0.6f && !a.drill; };
  // The bot plays each test run.
  auto bot_plays = [&a] {
    if (a.drill && !a.demo_aimer) a.demo_aimer.emplace();
    return false;
  };

  s.steps.push_back({"window up", nullptr, frames_later(5)});
  s.steps.push_back({"hover Settings", xdo(at(124, 411)), [&a] { return a.flyout.open; }});
  s.steps.push_back({"into the flyout", xdo(at(300, 441)), frames_later(3)});
  s.steps.push_back({"Find my sens", xdo({"click", "1"}), [&a] { return a.finder.phase == FinderPhase::Intro; }});
  s.steps.push_back({"intro shows", nullptr, screen_ready});
  s.steps.push_back({"intro shot", shot("finder-intro"), frames_later(1)});
  s.steps.push_back({"Enter starts run 0", xdo({"key", "Return"}), [&a] { return a.drill.has_value(); }});
  s.steps.push_back({"bot plays run 0", nullptr, [&a, bot_plays] {
                       bot_plays();
                       return !a.drill && a.finder.run_index == 1;
                     }});
  s.steps.push_back({"between runs", nullptr, screen_ready});
  s.steps.push_back({"between shot", shot("finder-between"), [&a] {
                       EXPECT_EQ(a.finder.phase, FinderPhase::Running);
                       EXPECT_EQ(a.finder.runs.size(), 1u);
                       return true;
                     }});
  // Run 1 starts; Escape during it comes back to the screen between runs, its count unchanged.
  s.steps.push_back({"Enter starts run 1", xdo({"key", "Return"}), [&a] {
                       return a.drill.has_value() && a.drill->phase == RunPhase::Running;
                     }});
  s.steps.push_back({"Escape in run 1", xdo({"key", "Escape"}), [&a] {
                       return !a.drill && a.finder.phase == FinderPhase::Running && a.finder.run_index == 1 &&
                              a.finder.runs.size() == 1;
                     }});

  // The test hook: the other fourteen runs recorded as if played, alternating over and short.
  s.steps.push_back({"record the rest", [&a] {
                       for (std::uint64_t n = a.finder.runs.size(); n < kFinderRunCount; ++n) {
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
                         a.finder.current_test = a.finder.next_test;
                         finder_add_run(a.finder, finder_run_kind(n), static_cast<std::int64_t>(5000 + 300 * (n % 3)),
                                        0.7f, m);
                       }
                     },
                     [&a] { return a.finder.phase == FinderPhase::Results && a.finder.clock > 1.5f; }});
  s.steps.push_back({"results shot", shot("finder-results"), frames_later(1)});
  // "Use this sens": the Settings page shows with the toast; Ctrl+Z puts the old sens back.
  float proposed = 0;
  s.steps.push_back({"Use this sens", [&] {
                       proposed = finder_proposal(finder_recommend(a.finder), a.settings).sens;
                       // The first button sits at the content's left, 106 px above the card's bottom,
                       // on the 1280 × 720 logical window.
                       const float h = std::fmin(720.0f - 160.0f, 760.0f), w = std::fmin(1280.0f - 240.0f, 1180.0f);
                       const float x = std::round((1280.0f - w) / 2.0f) + 56.0f + 110.0f;
                       const float y = std::round((720.0f - h) / 2.0f) + h - 106.0f + 25.0f;
                       xdo(at(x, y))();
                     },
                     frames_later(3)});
  s.steps.push_back({"click it", xdo({"click", "1"}),
                     [&a] { return a.finder.phase == FinderPhase::None && a.page == Page::Settings; }});
  s.steps.push_back({"sens taken", nullptr, [&a, &proposed] {
                       EXPECT_FLOAT_EQ(a.settings.sens, proposed);
                       EXPECT_TRUE(a.toast.text && a.toast.text->rfind("Sens set to ", 0) == 0);
                       return true;
                     }});
  s.steps.push_back({"Ctrl+Z", xdo({"key", "ctrl+z"}), [&a, own_sens] { return a.settings.sens == own_sens; }});

  run_script(mw, s);
  window_system_stop();  // before the private server goes, so another test can start its own
  EXPECT_EQ(s.failed, "") << "timed out waiting: " << s.failed;
  EXPECT_EQ(s.next, s.steps.size());
}
