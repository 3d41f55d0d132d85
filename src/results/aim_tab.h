#pragma once
// The Aim tab, the third of a finished run's results: where on the screen the player did well or
// badly (a 3 × 3 grid), where the crosshair sat against the target (a scatter turned to the flick
// or the target's motion), and how the player moved toward targets (the last flicks lined up, or
// the distance from a tracked target over time).
//
// aim_model builds every value, text and flag (pure); draw_aim_tab lays them out each frame. It
// draws only: no hover, click or key. Main thread.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "drill/replay_analyses.h"
#include "drill/run_state.h"
#include "kit/anim_store.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

struct AimCell {
  bool present = false;
  float value = 0;         // track: on-target share 0..1; others: mean kill time, ms
  float heat = 0;          // 0 good .. 1 bad
  std::string value_text;  // "{:.0}%" or "{:.0} ms"
  std::string note;        // the small line under the value
};

struct AimModel {
  bool track = false;
  std::array<AimCell, 9> cells;
  std::string grid_caption;
  std::optional<std::string> worst_sentence;  // with three or more present cells

  std::string scatter_title, scatter_caption;
  std::string left_label, right_label;        // "behind"/"ahead" or "fell short"/"went past"
  OffsetScatter scatter;
  bool too_few_points = false;                // two points or fewer: "Not enough shots to plot"
  std::optional<std::string> scatter_headline;

  std::vector<FlickPath> flicks;              // click and react: every hit flick of the run
  std::optional<std::string> flick_headline;  // "{:.0}% efficient"
  std::size_t highlighted = 0;                // index into flicks: the one closest to the mean efficiency
  std::vector<float> profile;                 // track: distance from the target, 90 buckets
};

// Heat colour: good green at 0, amber at 0.5, bad red at 1.
Color heat_colour(float e);

AimModel aim_model(const Drill& d);

void draw_aim_tab(const Drill& d, DrawList& dl, AnimStore& anims, const Rect& r, float alpha, float dt);

}  // namespace kavix
