#pragma once
// The Stats tab, the second of a finished run's results: every number of the run as a list ("Full
// breakdown"), the run set against the drill's earlier runs ("Compared to your other runs") and
// the scores of the drill's last runs as a small chart.
//
// stats_model builds the rows and texts (pure); draw_stats_tab lays them out each frame. Main
// thread; nothing kept but the chart's reveal spring.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "drill/run_state.h"
#include "kit/anim_store.h"
#include "store/settings.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

struct StatRow {
  std::string value;
  std::string label;
  bool coloured = false;  // the value takes `colour`, else the primary text colour
  Color colour;
};

struct ComparisonRow {
  std::string label;
  std::string this_run;
  std::string average;
  std::string best;
  bool at_least_average = false;  // this run is at least as good as the earlier runs' average
};

struct StatsModel {
  std::vector<StatRow> rows;                 // the breakdown, in order
  std::optional<std::string> compare_subtitle;  // none on the drill's first run
  std::vector<ComparisonRow> comparison;     // five rows with earlier runs, else none
  std::vector<float> scores;                 // the drill's last scores, oldest first, this run last
};

StatsModel stats_model(const Drill& d, const Settings& settings);

void draw_stats_tab(const Drill& d, DrawList& dl, AnimStore& anims, const Rect& r, const Settings& settings,
                    float alpha, float dt);

}  // namespace kavix
