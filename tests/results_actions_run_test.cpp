// The results of real short runs, played in the real main window on a virtual X server of the
// test's own: each result action is used by its key (xdotool key) and by its button (xdotool
// moves the pointer onto the button, then clicks) and the test sees it act on the application.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "drill/drills_file.h"
#include "main/frame_tick.h"
#include "main/main_window.h"
#include "menu/app.h"
#include "menu/drill_start.h"
#include "menu/intro_clock.h"
#include "private_xvfb.h"
#include "temp_data_folder.h"
#include "test_window.h"
#include "vantleui-window/window.h"

using namespace kavix;
using namespace std::chrono_literals;

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr const char* kTitle = "kavix-results-test";
constexpr int kWidth = 640, kHeight = 480;  // the private server's whole screen

// A click drill that lasts a moment, so a run finishes quickly.
DrillDef short_drill(const std::string& name) {
  const DrillLoad load = parse_drills("[" + name + "]\nmode = click\nspawn = center\ntime = 5\n");
  DrillDef d = load.drills.empty() ? drill_def_new(name) : load.drills.front();
  d.time = 1.5f;
  return d;
}

// The centres of the results' buttons, in the window's physical pixels.
struct ButtonPlaces {
  int first[2];  // Play again, or the playlist's next button
  int watch[2];
  int back[2];
};
ButtonPlaces button_places(const Window& w, bool playlist) {
  int pw = 0, ph = 0;
  window_client_size(w, &pw, &ph);
  const float scale = ui_scale_for_height(ph);
  const float W = static_cast<float>(pw) / scale, H = static_cast<float>(ph) / scale;
  const float cw = std::fmin(W - 120, 1560.0f);
  const float L = std::round((W - cw) / 2), R = L + cw;
  const float T = 0.06f * H > 70 ? 70.0f : std::round(std::fmax(0.06f * H, 24.0f));
  const auto px = [&](float v) { return static_cast<int>(std::lround(v * scale)); };
  const int y = px(H - T - 50 + 25);
  return {{px(L + 90), y}, {px((playlist ? L + 500 : L + 276) + 90), y}, {px(R - 75), y}};
}

// One step of the script: an action, then what must come of it.
struct Step {
  std::string name;
  std::function<void(App&)> act;
  std::function<bool(const App&)> done;
  std::chrono::milliseconds settle{0};  // at least this long before the next step
};

struct Script {
  MainWindow* mw = nullptr;
  const kavix_test::PrivateXvfb* server = nullptr;
  std::vector<Step> steps;
  std::size_t at = 0;
  bool acted = false;
  SteadyClock::time_point since;
  std::string failure;
};

Script* g_script = nullptr;  // the event loop's callbacks reach the script through this

void xdotool(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  const int status = kavix_test::run_on_display(g_script->server->display(), args);
  if (status != 0 && g_script->failure.empty()) g_script->failure = "xdotool " + args[1] + " failed";
}
void key(const std::string& name) { xdotool({"key", name}); }
void move_to(const int at[2]) {
  xdotool({"search", "--name", kTitle, "mousemove", "--window", "%1", std::to_string(at[0]), std::to_string(at[1])});
}
void click() { xdotool({"click", "1"}); }

// Runs the script's step, one check per frame; a step may take 90 s on a loaded machine.
void advance_script(EventLoop& loop) {
  Script& s = *g_script;
  if (!s.failure.empty() || s.at >= s.steps.size()) {
    loop.exit_requested = true;
    return;
  }
  Step& step = s.steps[s.at];
  const auto now = SteadyClock::now();
  if (!s.acted) {
    s.acted = true;
    s.since = now;
    step.act(s.mw->app);
    return;
  }
  if (step.done(s.mw->app) && now - s.since >= step.settle) {
    ++s.at;
    s.acted = false;
  } else if (now - s.since > 90s) {
    s.failure = "timed out: " + step.name + " (pointer at " + std::to_string(s.mw->mouse[0]) + ", " +
                std::to_string(s.mw->mouse[1]) + ")";
  }
}

void on_resumed(void*, EventLoop& loop) {
  MainWindow& mw = *g_script->mw;
  if (mw.window != nullptr) return;
  std::string why;
  if (!kavix_test::open_test_window(
          mw, {.title = kTitle, .fullscreen = false, .width = kWidth, .height = kHeight, .visible = true}, &why)) {
    g_script->failure = "window: " + why;
    loop.exit_requested = true;
    return;
  }
  Window* w = mw.window;
  window_focus(*w);
  mw.shown = true;
  loop.window = w;
  loop.redraw_requested = true;
}

bool results_showing(const App& a) {
  return a.drill && a.drill->phase == RunPhase::Finished && a.drill->results_time > 0.6f && !a.drill->replay_view;
}

}  // namespace

TEST(ResultsActionsRun, EachActionByKeyAndByButtonOnRealRuns) {
  kavix_test::PrivateXvfb server;
  if (server.display().empty()) GTEST_SKIP() << "Xvfb could not be started";
  TempDataFolder data;
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string why;
  if (!window_system_start(&why)) GTEST_SKIP() << "no window system: " << why;

  MainWindow mw = main_window_new(app_new(0, nullptr), nullptr, std::nullopt, 3.0f);
  App& app = mw.app;
  app.intro_t = kIntroLength;
  app.drills = {short_drill("Short A"), short_drill("Short B")};
  const auto single = [] { return button_places(*g_script->mw->window, false); };
  const auto listed = [] { return button_places(*g_script->mw->window, true); };

  const auto runs_are = [](std::size_t n) {
    return [n](const App& a) { return results_showing(a) && a.settings.runs.size() == n; };
  };
  const auto after_move = [](const App&) { return true; };
  Script script;
  script.mw = &mw;
  script.server = &server;
  script.steps = {
      {"a first run finishes", [](App& a) { start_drill(a, 0); }, runs_are(1)},
      {"Right shows the Stats tab", [](App&) { key("Right"); }, [](const App& a) { return a.drill && a.drill->results_tab == 1; }},
      {"Enter plays again", [](App&) { key("Return"); }, runs_are(2)},
      {"R plays again", [](App&) { key("r"); }, runs_are(3)},
      {"onto Play again", [&](App&) { move_to(single().first); }, after_move, 400ms},
      {"Play again by its button", [](App&) { click(); }, runs_are(4)},
      {"onto Watch it back", [&](App&) { move_to(single().watch); }, after_move, 400ms},
      {"Watch it back by its button", [](App&) { click(); },
       [](const App& a) { return a.drill && a.drill->replay_view && a.drill->replay_view->playing; }},
      {"Space pauses the replay", [](App&) { key("space"); },
       [](const App& a) { return a.drill && a.drill->replay_view && !a.drill->replay_view->playing; }},
      {"Escape closes the viewer", [](App&) { key("Escape"); }, [](const App& a) { return results_showing(a); }},
      {"Escape goes back", [](App&) { key("Escape"); }, [](const App& a) { return !a.drill; }},
      {"another run finishes", [](App& a) { start_drill(a, 0); }, runs_are(5)},
      {"onto Back", [&](App&) { move_to(single().back); }, after_move, 400ms},
      {"Back by its button", [](App&) { click(); }, [](const App& a) { return !a.drill; }},
      {"a playlist's first drill finishes", [](App& a) { start_playlist(a, Playlist{"Pair", {"Short A", "Short B"}}); },
       [](const App& a) { return results_showing(a) && a.playlist_queue && a.playlist_queue->scores.size() == 1; }},
      {"Enter goes to the next drill", [](App&) { key("Return"); },
       [](const App& a) {
         return results_showing(a) && a.playlist_queue && a.playlist_queue->position == 1 &&
                a.playlist_queue->scores.size() == 2 && a.drill->next_label == "Finish";
       }},
      {"onto Finish", [&](App&) { move_to(listed().first); }, after_move, 400ms},
      {"Finish by its button ends the playlist", [](App&) { click(); },
       [](const App& a) {
         return !a.drill && !a.playlist_queue && a.toast.text && a.toast.text->rfind("Pair done. 2 drills, ", 0) == 0;
       }},
  };
  g_script = &script;

  EventLoop loop;
  EventLoopCallbacks cb;
  cb.resumed = on_resumed;
  cb.window_event = [](void*, EventLoop& l, const WindowEvent& e) { handle_window_event(*g_script->mw, l, e); };
  cb.relative_motion = [](void*, EventLoop&, double dx, double dy) { handle_relative_motion(*g_script->mw, dx, dy); };
  cb.redraw = [](void*, EventLoop& l) {
    if (g_script->mw->window == nullptr) return;
    frame_tick(*g_script->mw, l);
    advance_script(l);
    l.redraw_requested = true;
  };
  run_event_loop(loop, cb);

  if (mw.renderer) renderer_destroy(*mw.renderer);
  mw.renderer.reset();
  if (mw.window) window_destroy(mw.window);
  mw.window = nullptr;
  // The window system stays up: stopping it unloads the GL driver, whose own allocations would
  // then be reported without the library names that the leak suppressions go by.
  g_script = nullptr;
  EXPECT_EQ(script.failure, "");
  EXPECT_EQ(script.at, script.steps.size()) << "stopped at step " << script.at;
}
