/*
 * Moves app.finder through its phases and hands each test run to drill_start. Every step checks
 * the phase (or that a finished run exists) and returns without changes otherwise. Recording a run
 * and taking the result both read app.finder before the run or the finder is dropped.
 */
#include "menu/finder_flow.h"

#include <cmath>
#include <span>
#include <string>

#include "base/number_text.h"
#include "drill/run_end.h"
#include "finder/finder_plan.h"
#include "finder/finder_recommend.h"
#include "finder/finder_record.h"
#include "games/game_table.h"
#include "menu/drill_start.h"
#include "menu/navigation.h"

namespace kavix {

void start_finder(App& app) {
  commit_typed_value(app);
  begin_finder(app.finder, app.settings);
}

void start_finder_series(App& app) {
  FinderState& f = app.finder;
  if (f.phase != FinderPhase::Intro) return;
  f.phase = FinderPhase::Running;
  f.run_index = 0;
  f.clock = 0.0f;
  start_finder_round(app);
}

bool take_finished_finder_run(App& app) {
  // Only a run that has reached Finished is taken, and only while some finder exists.
  if (app.finder.phase == FinderPhase::None || !app.drill || app.drill->phase != RunPhase::Finished) return false;
  const Drill& d = *app.drill;
  if (app.finder.phase == FinderPhase::Running) {
    // Without a trace an empty span is passed, so the run is still recorded with its score and
    // accuracy.
    const std::span<const AimSample> trace = d.aim_trace ? std::span<const AimSample>(*d.aim_trace)
                                                         : std::span<const AimSample>();
    finder_record_run(app.finder, finder_run_kind(app.finder.run_index), d.score, run_accuracy(d), trace);
  }
  // In Intro or Results the run is dropped here without being recorded.
  app.drill.reset();
  anim_forget_prefix(app.anims, "gs#");
  return true;
}

void leave_finder_round(App& app) {
  app.drill.reset();
  anim_forget_prefix(app.anims, "gs#");
}

void use_finder_result(App& app) {
  if (app.finder.phase != FinderPhase::Results) return;
  Settings& s = app.settings;
  const FinderProposal p = finder_proposal(finder_recommend(app.finder), s);
  // Taken before either value changes, so the undo toast can put both back.
  const undo::Sensitivity before{s.sens, s.ymul};
  s.sens = p.sens;
  // Rounded to two decimals: 1.237 becomes 1.24, matching the ×N.NN shown in the toast.
  s.ymul = std::round(p.ymul * 100.0f) / 100.0f;
  app.save_requested = true;
  std::string text = "Sens set to ";
  append_sens_text(text, s.sens);
  text += " in ";
  text += game_row(s.game).name;
  text += ". Vertical ×";
  append_fixed<2>(text, s.ymul);
  text += ".";
  show_toast_with_undo(app, std::move(text), before);
  // Comes after the proposal and the toast, because leave_drill resets the finder that
  // finder_recommend reads.
  leave_drill(app);
  go_to_page(app, Page::Settings, true);
}

}  // namespace kavix
