#pragma once
// The application as the menu benchmarks start it: the current data folder's settings, demo mode,
// no sound, the intro over, on the given page, with a seeded history spread over the loaded drills
// (bench/history.h: every run with its aim features; scores, ratings and days all different) and
// its run index built, as the game reads a history.
#include <cstddef>

#include "history.h"
#include "menu/app.h"
#include "menu/intro_clock.h"
#include "store/run_index.h"

namespace kavix::bench {

inline App menu_app_with_runs(Page page, std::size_t runs) {
  App app = app_new();
  app.settings.demo = true;
  app.settings.sound = false;
  app.intro_t = kIntroLength;
  app.page = page;
  app.settings.runs.reserve(runs + kSessionRuns);  // the room a history read from the file has
  for (std::size_t i = 0; i < runs; ++i) {
    const std::size_t d = app.drills.empty() ? 0 : i % app.drills.size();
    app.settings.runs.push_back(history_run(i, app.drills.empty() ? "Grid" : app.drills[d].name,
                                            app.drills.empty() ? "Clicking" : app.drills[d].skill));
  }
  run_index(app.settings);  // as the worker that reads the history builds it, before the menu shows it
  return app;
}

// The menu benchmarks' usual history: 300 runs.
inline App menu_app_with_history(Page page) { return menu_app_with_runs(page, 300); }

}  // namespace kavix::bench
