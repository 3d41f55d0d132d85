// The results of real short runs, played in the real main window on a virtual X server of the
// test's own: each result action is used by its key (xdotool key) and by its button (xdotool
// moves the pointer onto the button, frames see it there, then it clicks) and the test sees it act
// on the application.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "app_window.h"
#include "drill/drills_file.h"
#include "menu/app.h"
#include "menu/drill_start.h"
#include "temp_data_folder.h"

using namespace kavix;

namespace {

// A click drill that lasts a moment, so a run finishes quickly.
DrillDef short_drill(const std::string& name) {
  const DrillLoad load = parse_drills("[" + name + "]\nmode = click\nspawn = center\ntime = 5\n");
  DrillDef d = load.drills.empty() ? drill_def_new(name) : load.drills.front();
  d.time = 1.5f;
  return d;
}

// The centres of the results' buttons in a view of W x H logical pixels.
struct ButtonPlaces {
  float first[2];  // Play again, or the playlist's next button
  float watch[2];
  float back[2];
};
ButtonPlaces button_places(float W, float H, bool playlist) {
  const float cw = std::fmin(W - 120, 1560.0f);
  const float L = std::round((W - cw) / 2), R = L + cw;
  const float T = 0.06f * H > 70 ? 70.0f : std::round(std::fmax(0.06f * H, 24.0f));
  const float y = H - T - 50 + 25;
  return {{L + 90, y}, {(playlist ? L + 500 : L + 276) + 90, y}, {R - 75, y}};
}

bool results_showing(const App& a) {
  return a.drill && a.drill->phase == RunPhase::Finished && a.drill->results_time > 0.6f && !a.drill->replay_view;
}

}  // namespace

TEST(ResultsActionsRun, EachActionByKeyAndByButtonOnRealRuns) {
  TempDataFolder data;
  // A small window: its frames stay quick on a loaded machine, and the runs are many.
  kavix_test::AppOnScreen screen(640, 480);
  std::string why;
  if (!screen.start(&why)) GTEST_SKIP() << why;
  App& app = screen.app();
  app.drills = {short_drill("Short A"), short_drill("Short B")};
  const ButtonPlaces single = button_places(screen.view_w(), screen.view_h(), false);
  const ButtonPlaces listed = button_places(screen.view_w(), screen.view_h(), true);

  const auto runs_are = [](std::size_t n) {
    return [n](const App& a) { return results_showing(a) && a.settings.runs.size() == n; };
  };
  const auto key = [&](const char* name) { return [&screen, name] { screen.xdo({"key", name}); }; };
  const auto click = [&](const float at[2]) { return [&screen, at] { screen.click(at[0], at[1]); }; };
  // One step of the script: an action, then what must come of it.
  struct Step {
    const char* name;
    std::function<void()> act;
    std::function<bool(const App&)> done;
  };
  const Step steps[] = {
      {"a first run finishes", [&] { start_drill(app, 0); }, runs_are(1)},
      {"Right shows the Stats tab", key("Right"), [](const App& a) { return a.drill && a.drill->results_tab == 1; }},
      {"Enter plays again", key("Return"), runs_are(2)},
      {"R plays again", key("r"), runs_are(3)},
      {"Play again by its button", click(single.first), runs_are(4)},
      {"Watch it back by its button", click(single.watch),
       [](const App& a) { return a.drill && a.drill->replay_view && a.drill->replay_view->playing; }},
      {"Space pauses the replay", key("space"),
       [](const App& a) { return a.drill && a.drill->replay_view && !a.drill->replay_view->playing; }},
      {"Escape closes the viewer", key("Escape"), [](const App& a) { return results_showing(a); }},
      {"Escape goes back", key("Escape"), [](const App& a) { return !a.drill; }},
      {"another run finishes", [&] { start_drill(app, 0); }, runs_are(5)},
      {"Back by its button", click(single.back), [](const App& a) { return !a.drill; }},
      {"a playlist's first drill finishes", [&] { start_playlist(app, Playlist{"Pair", {"Short A", "Short B"}}); },
       [](const App& a) { return results_showing(a) && a.playlist_queue && a.playlist_queue->scores.size() == 1; }},
      {"Enter goes to the next drill", key("Return"),
       [](const App& a) {
         return results_showing(a) && a.playlist_queue && a.playlist_queue->position == 1 &&
                a.playlist_queue->scores.size() == 2 && a.drill->next_label == "Finish";
       }},
      {"Finish by its button ends the playlist", click(listed.first),
       [](const App& a) {
         return !a.drill && !a.playlist_queue && a.toast.text && a.toast.text->rfind("Pair done. 2 drills, ", 0) == 0;
       }},
  };
  for (const Step& step : steps) {
    step.act();
    ASSERT_FALSE(::testing::Test::HasFatalFailure()) << step.name;
    ASSERT_TRUE(screen.pump_until([&] { return step.done(app); })) << step.name;
  }
}
