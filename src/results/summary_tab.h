#pragma once
// The Summary tab, the first of a finished run's results: four headline figures each set against
// the player's average on the drill, the run over time (on-target share, or one dot per kill), and
// the Coach card with the coach's two lines, quick facts and the sensitivity line with "Apply".
//
// summary_model builds every text and flag from the run and the settings (pure, tested on its
// own); draw_summary_tab lays it out each frame and reports the Apply click. The Coach card waits
// for the run's analyses, which write it (results_cards.h); the rest shows at once. Main thread.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "drill/run_state.h"
#include "kit/anim_store.h"
#include "store/settings.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

enum class LineTone : std::uint8_t {
  Better = 0,     // green: better than the average
  Worse = 1,      // red: not better
  Same = 2,       // muted: rounds to the average
  NoHistory = 3,  // secondary: the drill's first run
  Sub = 4,        // muted: a fixed sub-line
};

struct HeadlineTile {
  std::string label;
  std::string value;
  std::string line;  // comparison or sub-line; may be empty
  LineTone tone = LineTone::Sub;
};

struct FactRow {
  std::string label;
  std::string value;
};

enum class SensLineKind : std::uint8_t { NotReady = 0, LooksRight = 1, Suggest = 2 };

struct SensLine {
  SensLineKind kind = SensLineKind::NotReady;
  std::string text;    // the muted sentence
  std::string change;  // Suggest: "{current} -> {suggested}" in green; the Apply button shows
};

struct SummaryModel {
  std::array<HeadlineTile, 4> tiles;
  std::string chart_title;
  std::string chart_caption;
  std::vector<FactRow> facts;  // quick facts, in order
  SensLine sens;
};

SummaryModel summary_model(const Drill& d, const Settings& settings);

// "{d} vs your average" of the difference formatted with decimals and a sign, or "same as your
// average" when it rounds to zero; the tone says its colour.
struct ComparisonLine {
  std::string text;
  LineTone tone = LineTone::Same;
};
ComparisonLine vs_average(float difference, int decimals, const char* suffix);

// The kill-time chart's value axis, ms, from the kills' milliseconds (at least one).
struct KillAxis {
  float lo = 0;
  float hi = 100;
};
KillAxis kill_axis(std::vector<float> ms);
// How many kills the rolling mean spans for n kills: n / 8 when that is 4 or more, else 3; at most 8.
std::size_t rolling_window(std::size_t n);

// Draws the tab into r with the tab's alpha; true on the frame "Apply" was clicked.
bool draw_summary_tab(const Drill& d, DrawList& dl, AnimStore& anims, const Rect& r, const Settings& settings,
                      float alpha, float dt);

}  // namespace kavix
