#pragma once
// Test fixture: the application in a real window on an X server of the test's own, run frame by
// frame by the test and driven by xdotool as a player would. The window is 1920 x 1080 pixels at UI
// scale 1 unless the test asks for another size (a small one draws quicker on a loaded machine);
// points are given in the window's logical pixels.
//
// The X server and the window system stay up for the rest of the process, as the program's do
// until it exits (stopping the window system unloads the GL driver, whose own allocations the leak
// check could then no longer name); each test makes its own window and application.
//
//   AppOnScreen screen;
//   if (!screen.start(&why)) GTEST_SKIP() << why;   // after APPDATA points at a test folder
//   screen.xdo({"key", "ctrl+k"});
//   ASSERT_TRUE(screen.pump_until([&] { return screen.app().palette.open; }));
//
// Frames run only inside pump_until, which waits on a condition for a generous span of the
// program's own time, never on a fixed sleep: a loaded machine drawing frames slowly gets as many
// frames as a quiet one.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "main/frame_tick.h"
#include "main/main_window.h"
#include "menu/intro_clock.h"
#include "private_xvfb.h"
#include "sound/sound_controls.h"
#include "test_window.h"
#include "vantleui-render/renderer.h"

namespace kavix_test {

class AppOnScreen {
 public:
  // For any one step: at least 60 s of the program's own time (its frame step is capped, so on a
  // loaded machine drawing software-rendered frames slowly, a 3 s countdown or a 4.5 s toast takes
  // far longer than that on the wall clock) and at least 60 s on the wall clock (for what the frames
  // wait on: input, workers, hosts). kGiveUp on the wall clock ends a step whose frames barely run.
  static constexpr std::chrono::seconds kPatience{60};
  static constexpr std::chrono::seconds kGiveUp{600};

  explicit AppOnScreen(int width = 1920, int height = 1080) : width_(width), height_(height) {}
  AppOnScreen(const AppOnScreen&) = delete;
  AppOnScreen& operator=(const AppOnScreen&) = delete;
  ~AppOnScreen() {
    if (mw_.renderer) kavix::renderer_destroy(*mw_.renderer);
    mw_.renderer.reset();
    mw_.window = nullptr;
    if (window_) kavix::window_destroy(window_);
    // The window system stays up, as the program's does until exit: stopping it unloads the GL
    // driver, whose own allocations the leak check could then no longer name.
  }

  // The server, the window, its renderer and the application (intro over, windowed, silent).
  bool start(std::string* why) {
    static PrivateXvfb xvfb("1920x1080x24");
    static bool x11_started = false;
    if (xvfb.display().empty()) return fail(why, "no Xvfb");
    display_ = xvfb.display();
    unsetenv("KAVIX_DEMO");
    if (!x11_started) {
      setenv("DISPLAY", display_.c_str(), 1);
      setenv("SDL_VIDEODRIVER", "x11", 1);
      kavix::window_system_stop();  // a window system another test started on another driver
      if (!kavix::window_system_start(why)) return false;
      x11_started = true;
    }
    kavix::set_sound_on(false);
    kavix::App app = kavix::app_new();
    app.settings.sound = false;
    app.intro_t = kavix::kIntroLength;
    app.is_fullscreen = false;
    mw_ = kavix::main_window_new(std::move(app), nullptr, std::nullopt, 3.0f);
    if (!open_test_window(mw_, {.title = "Kavix", .fullscreen = false, .width = width_, .height = height_, .visible = true},
                          why))
      return false;
    window_ = mw_.window;
    scale_ = mw_.renderer->scale;
    kavix::window_focus(*window_);  // no window manager gives it the keyboard
    return pump_until([] { return true; }) && move_ok(std::fmin(600.0f, view_w() - 40), 20);
  }

  kavix::App& app() { return mw_.app; }
  const std::string& display() const { return display_; }

  // Runs xdotool on the test's display; true when it succeeded.
  bool xdo_ok(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return run_on_display(display_, args) == 0;
  }
  void xdo(std::vector<std::string> args) { ASSERT_TRUE(xdo_ok(args)) << args.at(0); }

  // Moves the pointer to a point of the logical view; true when xdotool succeeded.
  bool move_ok(float x, float y) {
    return xdo_ok({"search", "--name", "^Kavix$", "mousemove", "--window", "%1", std::to_string(std::lround(x * scale_)),
                   std::to_string(std::lround(y * scale_))});
  }

  // Moves the pointer to a point of the logical view, lets frames see it there (as a player's
  // hand rests before it presses), then clicks the left button.
  void click(float x, float y) {
    const long px = std::lround(x * scale_), py = std::lround(y * scale_);
    ASSERT_TRUE(move_ok(x, y)) << "mousemove";
    int frames = 0;
    ASSERT_TRUE(pump_until([&] {
      const bool there = std::fabs(mw_.mouse[0] * scale_ - static_cast<float>(px)) < 1.0f &&
                         std::fabs(mw_.mouse[1] * scale_ - static_cast<float>(py)) < 1.0f;
      return there && ++frames > 2;
    }));
    xdo({"click", "1"});
  }
  float view_w() const { return static_cast<float>(width_) / scale_; }
  float view_h() const { return static_cast<float>(height_) / scale_; }

  // Runs frames of the real window until done() holds; false when it never did.
  bool pump_until(const std::function<bool()>& done) {
    struct Ctx {
      kavix::MainWindow* mw;
      const std::function<bool()>* done;
      std::chrono::steady_clock::time_point until, give_up;
      float program_time = 0.0f;
      bool ok = false;
    } ctx{&mw_, &done, std::chrono::steady_clock::now() + kPatience, std::chrono::steady_clock::now() + kGiveUp};
    kavix::EventLoop loop;
    loop.window = window_;
    loop.poll_continuously = true;
    kavix::EventLoopCallbacks cb;
    cb.user = &ctx;
    cb.window_event = [](void* u, kavix::EventLoop& l, const kavix::WindowEvent& e) {
      kavix::handle_window_event(*static_cast<Ctx*>(u)->mw, l, e);
    };
    cb.about_to_wait = [](void* u, kavix::EventLoop& l) {
      auto& c = *static_cast<Ctx*>(u);
      const auto before = c.mw->last_frame;
      kavix::frame_tick(*c.mw, l);
      c.program_time += std::clamp(std::chrono::duration<float>(c.mw->last_frame - before).count(), 0.0f,
                                   kavix::kMaxFrameStep);
      c.ok = (*c.done)();
      const auto now = std::chrono::steady_clock::now();
      const bool patience_spent = now > c.until && c.program_time > static_cast<float>(kPatience.count());
      if (c.ok || patience_spent || now > c.give_up) l.exit_requested = true;
    };
    kavix::run_event_loop(loop, cb);
    return ctx.ok;
  }

 private:
  static bool fail(std::string* why, const char* text) {
    if (why) *why = text;
    return false;
  }

  std::string display_;
  int width_ = 1920, height_ = 1080;
  kavix::Window* window_ = nullptr;
  float scale_ = 1.0f;
  kavix::MainWindow mw_;
};

}  // namespace kavix_test
