// A drill played for real: the whole program's window on an X server of the test's own, the
// raw-input thread recording, and xdotool as the player's hand. The test reads the run to find a
// target, turns onto it with relative mouse motion, clicks and swings away within one frame, and
// checks that the hit was judged at the click's own instant rather than at the frame's end; then
// the restart key starts the run anew and Escape leaves it, releasing the cursor.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "drill/drills_file.h"
#include "drill/run_geometry.h"
#include "drill/run_update.h"
#include "input/derovuvu.h"
#include "main/fonts.h"
#include "main/frame_tick.h"
#include "main/main_window.h"
#include "menu/drill_start.h"
#include "private_xvfb.h"
#include "test_window.h"
#include "sound/sound_controls.h"
#include "temp_data_folder.h"
#include "vantleui-render/renderer.h"
#include "vantleui-window/window.h"
#include "wait_until.h"

using namespace kavix;
using namespace std::chrono_literals;

namespace {

// What the scripted player does next; each step runs after a frame until it reports done.
enum class Step { WaitForRun, TurnOntoTarget, Click, CheckHit, Restart, CheckRestart, Leave, CheckLeft, Done };

struct Play {
  MainWindow* mw = nullptr;
  std::string display;
  Step step = Step::WaitForRun;
  Clock::time_point step_started = Clock::now();
  int frames_in_step = 0;
  std::string failure;          // set when a step times out
  // Measured along the way.
  float aim_yaw = 0, aim_pitch = 0, aim_radius = 0;
  std::uint32_t hits_before = 0;
  std::size_t kills_before = 0, kills_after = 0;
  std::uint32_t end_checks_missed_before = 0;
  bool off_target_after = false;      // the frame that judged the click ended off the target
  bool end_check_would_miss = false;  // a check at that frame's end view would have missed
};

int xdotool(const Play& p, std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  return kavix_test::run_on_display(p.display, args);
}

void next(Play& p, Step s) {
  p.step = s;
  p.step_started = Clock::now();
  p.frames_in_step = 0;
}

// True once the raw-input queue holds a button press and motion after it.
bool click_then_swing_queued() {
  DerovuvuQueue& q = derovuvu_queue();
  std::lock_guard lock(q.mutex);
  bool pressed = false;
  for (const DerovuvuEvent& e : q.events) {
    if (e.kind == DerovuvuKind::Press) pressed = true;
    else if (pressed) return true;
  }
  return false;
}

// One step of the script after a frame; ends the loop when done or stuck.
void script(Play& p, EventLoop& loop) {
  App& app = p.mw->app;
  ++p.frames_in_step;
  // A step may take 1200 frames (a minute of run time: frames step at most 0.05 s of it, so a
  // loaded machine drawing slowly needs long) and a minute on the wall clock.
  if (p.frames_in_step > 1200 && Clock::now() - p.step_started > 60s) {
    p.failure = "step " + std::to_string(static_cast<int>(p.step)) + " timed out";
    loop.exit_requested = true;
    return;
  }
  switch (p.step) {
    case Step::WaitForRun:
      // Running, the cursor captured and recording on for a few frames.
      if (app.drill && app.drill->phase == RunPhase::Running && p.mw->captured && p.frames_in_step > 5 &&
          !app.drill->targets.empty()) {
        const Drill& d = *app.drill;
        const Target& t = d.targets.front();
        const AimDirection dir = direction_to(eye_position(d), t, target_radius(d, t));
        p.aim_yaw = dir.yaw;
        p.aim_pitch = dir.pitch;
        p.aim_radius = dir.radius;
        const TurnRates turn = turn_rates(d, app.settings);
        const long dx = std::lround(wrap_half_turn(dir.yaw - d.yaw) / turn.horizontal);
        const long dy = std::lround(-(dir.pitch - d.pitch) / turn.vertical);
        if (xdotool(p, {"mousemove_relative", "--", std::to_string(dx), std::to_string(dy)}) != 0) {
          p.failure = "xdotool mousemove_relative failed";
          loop.exit_requested = true;
          return;
        }
        next(p, Step::TurnOntoTarget);
      }
      break;
    case Step::TurnOntoTarget: {
      const Drill& d = *app.drill;
      if (std::fabs(wrap_half_turn(d.yaw - p.aim_yaw)) < 0.3f * p.aim_radius &&
          std::fabs(d.pitch - p.aim_pitch) < 0.3f * p.aim_radius)
        next(p, Step::Click);
      break;
    }
    case Step::Click: {
      // Click on the target, then swing well off it before the next frame: the shot must be
      // judged where the view was when the click arrived, not where it is at the frame's end.
      const Drill& d = *app.drill;
      p.hits_before = d.hits;
      p.kills_before = d.kills.size();
      p.end_checks_missed_before = d.frame_check_missed;
      const long away = std::lround(6.0f * p.aim_radius / turn_rates(d, app.settings).horizontal) + 20;
      if (xdotool(p, {"click", "1"}) != 0 ||
          xdotool(p, {"mousemove_relative", "--", std::to_string(away), "0"}) != 0) {
        p.failure = "xdotool click or mousemove_relative failed";
        loop.exit_requested = true;
        return;
      }
      // The raw-input thread queues both before the next frame drains them together.
      if (!kavix_test::wait_until(click_then_swing_queued)) {
        p.failure = "the raw-input thread did not queue the click and the swing";
        loop.exit_requested = true;
        return;
      }
      next(p, Step::CheckHit);
      break;
    }
    case Step::CheckHit: {
      const Drill& d = *app.drill;
      if (d.hits == p.hits_before) {
        if (p.frames_in_step > 30) {
          p.failure = "the click did not count as a hit";
          loop.exit_requested = true;
        }
        break;
      }
      p.off_target_after = std::fabs(wrap_half_turn(d.yaw - p.aim_yaw)) > 3.0f * p.aim_radius;
      p.end_check_would_miss = d.frame_check_missed > p.end_checks_missed_before;
      p.kills_after = d.kills.size();
      next(p, Step::Restart);
      break;
    }
    case Step::Restart:
      if (xdotool(p, {"key", "r"}) == 0) next(p, Step::CheckRestart);
      break;
    case Step::CheckRestart:
      if (app.drill && app.drill->phase == RunPhase::Countdown && app.drill->hits == 0) next(p, Step::Leave);
      break;
    case Step::Leave:
      if (xdotool(p, {"key", "Escape"}) == 0) next(p, Step::CheckLeft);
      break;
    case Step::CheckLeft:
      if (!app.drill && !p.mw->captured) {
        next(p, Step::Done);
        loop.exit_requested = true;
      }
      break;
    case Step::Done: loop.exit_requested = true; break;
  }
}

struct Harness {  // what the loop's callbacks share
  Play play;
  std::string why;
};

}  // namespace

TEST(DrillPlay, AClickIsJudgedAtItsInstantAndRestartAndEscapeWork) {
  kavix_test::PrivateXvfb server("1920x1080x24");
  if (server.display().empty()) GTEST_SKIP() << "Xvfb could not be started";
  TempDataFolder data;
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string why;
  if (!window_system_start(&why)) GTEST_SKIP() << why;

  // A drill of still targets, started as the Play button starts one.
  App app = app_new();
  app.settings.sound = false;
  set_sound_on(false);
  const DrillLoad load = parse_drills("[Still Taps]\nspawn = box 4 2\nsize = 0.6\ndistance = 10\ntime = 60\n");
  ASSERT_EQ(load.drills.size(), 1u);
  app.drills.push_back(load.drills.front());
  start_drill(app, app.drills.size() - 1);
  ASSERT_TRUE(app.drill);

  MainWindow mw = main_window_new(std::move(app), std::make_unique<FontStore>(load_fonts()), std::nullopt, 3.0f);
  Harness h;
  h.play.mw = &mw;
  h.play.display = server.display();

  EventLoop loop;
  EventLoopCallbacks cb;
  cb.user = &h;
  cb.resumed = [](void* u, EventLoop& l) {
    auto& hh = *static_cast<Harness*>(u);
    MainWindow& m = *hh.play.mw;
    if (m.window) return;
    if (!kavix_test::open_test_window(
            m, {.title = "Kavix play test", .fullscreen = false, .width = 1280, .height = 720, .visible = true},
            &hh.why)) {
      l.exit_requested = true;
      return;
    }
    Window* w = m.window;
    l.window = w;
    window_focus(*w);
    m.shown = true;
    static DerovuvuQueue* queue = &derovuvu_queue();
    start_derovuvu_thread(*queue, hh.play.display);
    // The pointer over the window, so the keyboard's focus follows it on a server without a
    // window manager.
    xdotool(hh.play, {"mousemove", "640", "360"});
    l.redraw_requested = true;
  };
  cb.window_event = [](void* u, EventLoop& l, const WindowEvent& e) {
    handle_window_event(*static_cast<Harness*>(u)->play.mw, l, e);
  };
  cb.relative_motion = [](void* u, EventLoop&, double dx, double dy) {
    handle_relative_motion(*static_cast<Harness*>(u)->play.mw, dx, dy);
  };
  cb.redraw = [](void* u, EventLoop& l) {
    auto& hh = *static_cast<Harness*>(u);
    frame_tick(*hh.play.mw, l);
    script(hh.play, l);
  };
  run_event_loop(loop, cb);

  const Play& p = h.play;
  if (mw.renderer) renderer_destroy(*mw.renderer);
  mw.renderer.reset();
  window_destroy(mw.window);
  mw.window = nullptr;
  window_system_stop();  // the server goes away with this test
  ASSERT_TRUE(h.why.empty()) << h.why;
  ASSERT_EQ(p.failure, "") << "derovuvu live: " << derovuvu_live();
  EXPECT_EQ(p.step, Step::Done);
  // The click counted as a kill although the frame that judged it ended with the view far off the
  // target: it was judged at its own instant.
  EXPECT_EQ(p.kills_after, p.kills_before + 1);
  EXPECT_TRUE(p.off_target_after);
  EXPECT_TRUE(p.end_check_would_miss);
}

// Focus loss releases the cursor and so stops raw recording; the next frames keep it released
// until the focus comes back, so motion made in another window never turns the run.
TEST(DrillPlay, FocusLossReleasesTheCaptureUntilTheFocusReturns) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  TempDataFolder data;
  std::string why;
  if (!window_system_start(&why)) GTEST_SKIP() << why;
  Window* w = window_create({.title = "focus", .width = 320, .height = 200}, &why);
  if (!w) GTEST_SKIP() << why;
  MainWindow mw = main_window_new(app_new(), nullptr, std::nullopt, 3.0f);
  mw.window = w;
  mw.app.settings.sound = false;
  set_sound_on(false);
  EventLoop loop;
  const auto focus = [&](bool on) {
    WindowEvent e;
    e.kind = WindowEventKind::Focused;
    e.pressed = on;
    handle_window_event(mw, loop, e);
  };

  start_drill(mw.app, 0);
  ASSERT_TRUE(mw.app.drill);
  frame_tick(mw, loop);
  EXPECT_TRUE(mw.captured);
  focus(false);
  EXPECT_FALSE(mw.captured);
  for (int i = 0; i < 3; ++i) frame_tick(mw, loop);
  EXPECT_FALSE(mw.captured);
  EXPECT_FALSE(derovuvu_queue().recording.load());
  focus(true);
  frame_tick(mw, loop);
  EXPECT_TRUE(mw.captured);
  frame_tick(mw, loop);
  EXPECT_TRUE(derovuvu_queue().recording.load());

  mw.window = nullptr;
  window_destroy(w);
  window_system_stop();
}
