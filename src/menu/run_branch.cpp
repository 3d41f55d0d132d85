// The run branch of the main view: while a run exists it is stepped with the frame's input (or
// the demo aimer's shots) and handed off at its end when it counts; a finished finder test run
// goes back to the finder; the playlist's progress is followed; the drill page draws the run and
// its results; the run's keys and the page's buttons decide what happens next.
#include "menu/run_branch.h"

#include <string>

#include "base/grouped_numbers.h"
#include "drill/run_update.h"
#include "menu/drill_start.h"
#include "menu/finder_flow.h"
#include "menu/navigation.h"
#include "results/drill_page.h"
#include "results/finish_run.h"

namespace kavix {
namespace {

MoveKeys held_moves(const FrameInput& in) { return {in.move_keys[0], in.move_keys[1], in.move_keys[2], in.move_keys[3]}; }

bool is_action(const MenuKey& k, BindAction a) {
  return k.code == MenuKeyCode::Action && k.argument == static_cast<std::uint8_t>(a);
}

// Starts the current drill again (the next finder test run during a finder series); a playlist's
// scores are cut back to the drill being replayed.
void play_again(App& app) {
  if (app.finder.phase != FinderPhase::None) {
    start_finder_round(app);
    return;
  }
  if (app.playlist_queue) {
    PlaylistQueue& q = *app.playlist_queue;
    if (q.scores.size() > q.position) q.scores.resize(q.position);
  }
  start_drill(app, app.drill_index);
}

void leave_run(App& app) {
  app.playlist_queue.reset();
  leave_drill(app);
  anim_forget_prefix(app.anims, "bar");
}

// The playlist's next drill, or its end with a summary toast.
void next_in_playlist(App& app) {
  if (!app.playlist_queue) return;
  PlaylistQueue& q = *app.playlist_queue;
  if (q.position + 1 < q.drills.size()) {
    ++q.position;
    start_drill(app, q.drills[q.position]);
    return;
  }
  std::int64_t total = 0;
  for (const std::int64_t s : q.scores) total += s;
  show_toast(app, q.name + " done. " + std::to_string(q.drills.size()) + " drills, " + format_int_grouped(total) +
                      " points in all.");
  leave_run(app);
}

void handle_run_keys(App& app, const FrameInput& in) {
  for (const MenuKey& k : in.menu_keys) {
    if (!app.drill) return;
    const bool finished = app.drill->phase == RunPhase::Finished;
    if (k.code == MenuKeyCode::Escape || is_action(k, BindAction::Leave)) {
      if (app.finder.phase != FinderPhase::None) leave_finder_round(app);  // back to the finder's screen
      else leave_run(app);
    } else if (is_action(k, BindAction::Restart)) {
      play_again(app);
    } else if (finished && (k.code == MenuKeyCode::Enter || is_action(k, BindAction::Play))) {
      if (app.playlist_queue) next_in_playlist(app);
      else play_again(app);
    }
  }
}

// What the drill page's buttons asked for.
void apply_page_action(App& app, PageAction action) {
  if (!app.drill) return;
  switch (action) {
    case PageAction::PlayAgain: play_again(app); break;
    case PageAction::Back:
      if (app.finder.phase != FinderPhase::None) leave_finder_round(app);
      else leave_run(app);
      break;
    case PageAction::Next:
      if (app.playlist_queue) next_in_playlist(app);
      break;
    case PageAction::None:
    case PageAction::Watch:
    case PageAction::ApplySens: break;
  }
}

// The playlist's next button and, on the first frame of the results, the finished drill's score.
void follow_playlist(App& app) {
  Drill& d = *app.drill;
  if (!app.playlist_queue) {
    d.next_label.reset();
    return;
  }
  PlaylistQueue& q = *app.playlist_queue;
  d.next_label = q.position + 1 < q.drills.size() ? "Next drill" : "Finish";
  if (d.phase == RunPhase::Finished && q.scores.size() == q.position) q.scores.push_back(d.score);
}

}  // namespace

void step_current_run(App& app, const FrameInput& in) {
  Drill& d = *app.drill;
  bool handoff_due = false;
  if (app.demo_aimer) {
    const std::vector<InputSample> shots = bot_aim(*app.demo_aimer, d, in.dt);
    handoff_due = drill_update(d, in.dt, shots, held_moves(in), app.settings);
  } else {
    handoff_due = drill_update(d, in.dt, in.samples, held_moves(in), app.settings);
  }
  if (handoff_due) finish_run(d, app.settings, *app.saver);
}

void run_branch(App& app, DrawList& dl, const FrameInput& in) {
  step_current_run(app, in);
  if (take_finished_finder_run(app)) return;  // the finder's screens take over between its runs
  follow_playlist(app);
  handle_run_keys(app, in);
  if (!app.drill) return;
  const PageAction action =
      drill_page(*app.drill, dl, app.anims, in, in.view_size[0], in.view_size[1], app.settings, in.dt);
  apply_page_action(app, action);
}

}  // namespace kavix
