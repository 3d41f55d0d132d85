#pragma once
// The application as the menu benchmarks start it: a fresh data folder's settings, demo mode, no
// sound, the intro over, on the given page, with a seeded history of 300 runs spread over the
// drills (scores, ratings and days all different).
#include <cstdint>

#include "menu/app.h"
#include "menu/intro_clock.h"

namespace kavix::bench {

inline App menu_app_with_history(Page page) {
  App app = app_new();
  app.settings.demo = true;
  app.settings.sound = false;
  app.intro_t = kIntroLength;
  app.page = page;
  for (int i = 0; i < 300; ++i) {
    RunRecord r;
    const std::size_t d = app.drills.empty() ? 0 : static_cast<std::size_t>(i) % app.drills.size();
    r.drill = app.drills.empty() ? "Grid" : app.drills[d].name;
    r.skill = app.drills.empty() ? "Clicking" : app.drills[d].skill;
    r.score = 1000 + i * 37;
    r.when_unix = 1700000000u + static_cast<std::uint64_t>(i) * 600u;
    r.rating = static_cast<float>(i % 899) / 100.0f;
    app.settings.runs.push_back(r);
  }
  return app;
}

}  // namespace kavix::bench
