// The run branch of the main view, taken every frame while a run exists:
//
//   1 step      the run takes the frame's input (or the demo aimer's shots), stepped through the
//               real time the frame took (up to a second) in pieces of at most 50 ms; a counted
//               run that finished this frame is handed off (history, level, coach, save)
//   2 finder    a finished finder test run goes back to the finder unseen
//   3 playlist  the next button's label; on the results the score is recorded once
//   4 page      the drill page draws the run, or its results or replay, and answers its action
//   5 overlays  the playlist pill; while the run goes, the lyric strip
//   6 keys      the keys of the run, of the results and of the replay viewer, in arrival order;
//               the last one to act decides the action
//   7 act       the playlist advances or ends; Play again, Back, or the coach's sensitivity
//
// The end-of-frame save of the menu does not run here: the end of a counted run saves, and
// taking the coach's sensitivity saves at once.
//
// Sections: [SECTION] actions | [SECTION] pill and lyric strip | [SECTION] keys | [SECTION] branch
#include "menu/run_branch.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/count_text.h"
#include "base/grouped_numbers.h"
#include "base/numbers.h"
#include "drill/run_clock.h"
#include "kit/colors.h"
#include "kit/shapes.h"
#include "kit/text.h"
#include "kit/text_wrap.h"
#include "menu/drill_start.h"
#include "menu/finder_flow.h"
#include "menu/navigation.h"
#include "nowplaying/now_playing_view.h"
#include "results/drill_page.h"
#include "results/finish_run.h"
#include "results/replay_viewer.h"
#include "store/sens_watch.h"

namespace kavix {
namespace {

MoveKeys held_moves(const FrameInput& in) { return {in.move_keys[0], in.move_keys[1], in.move_keys[2], in.move_keys[3]}; }

bool is_action(const MenuKey& k, BindAction a) {
  return k.code == MenuKeyCode::Action && k.argument == static_cast<std::uint8_t>(a);
}

constexpr float kTabKeyGuard = 0.35f;  // s of results before Left and Right change the tab

// ---------------------------------------------------------------- [SECTION] actions

void play_again(App& app) {
  if (app.finder.phase != FinderPhase::None) {
    start_finder_round(app);  // the test run starts over
    return;
  }
  if (app.playlist_queue) {
    PlaylistQueue& q = *app.playlist_queue;
    if (q.scores.size() > q.position) q.scores.resize(q.position);  // the replayed drill's score is taken again
  }
  start_drill(app, app.drill_index);
}

void leave_run(App& app) {
  if (app.finder.phase != FinderPhase::None) {
    leave_finder_round(app);  // back to the finder's screen between its runs
    return;
  }
  app.playlist_queue.reset();
  leave_drill(app);
  anim_forget_prefix(app.anims, "bar");
}

// The playlist's next drill, or its end with a summary toast.
void advance_playlist(App& app) {
  if (!app.playlist_queue || app.finder.phase != FinderPhase::None) return;
  PlaylistQueue& q = *app.playlist_queue;
  if (q.position + 1 < q.drills.size()) {
    ++q.position;
    start_drill(app, q.drills[q.position]);
    return;
  }
  std::int64_t total = 0;
  for (const std::int64_t s : q.scores) total = saturating_add(total, s);
  std::string text = q.name;
  text += " done. ";
  text += count_text(q.scores.size(), "drill", "drills");
  text += ", ";
  text += count_text(format_int_grouped(total), "point", "points");
  text += " in all.";
  show_toast(app, std::move(text));
  app.playlist_queue.reset();
  leave_drill(app);
}

void apply_coach_sens(App& app) {
  if (!apply_sens_advice(app.settings)) return;
  request_save(*app.saver, app.settings);
  show_toast(app, "New sens saved. It kicks in on your next run.");
}

// ---------------------------------------------------------------- [SECTION] pill and lyric strip

// The playlist's position pill: bottom left while the run goes, top centre on its results. It
// fades in on "gs#qp", which every drill start forgets.
void draw_playlist_pill(AnimStore& anims, DrawList& dl, const FrameInput& in, const PlaylistQueue& q, bool on_results) {
  const float v = clamp01(animate_from(anims, "gs#qp", 0, 1, in.dt, 200, 22));
  std::string text = q.name;
  text += "  \u00b7  ";
  text += std::to_string(q.position + 1);
  text += " of ";
  text += std::to_string(q.drills.size());
  const float w = measure_text(dl, 0, 14.5f, -0.01f, text) + 56;
  const float W = in.view_size[0], H = in.view_size[1];
  const float x = on_results ? std::round((W - w) * 0.5f) : 36.0f;
  const float y = on_results ? std::round(std::clamp(0.06f * H, 24.0f, 70.0f)) + 2 : H - 80;
  const Rect r{x, y, w, 44};
  fill_rounded_rect(dl, r, 22, Color{0.098f, 0.102f, 0.118f, std::fmin(1.0f, 0.92f * v)});
  push_rounded_rect(dl, r, 22, with_alpha(kWhite, 0.12f * v), -1);
  fill_rounded_rect(dl, Rect{x + 18.5f, y + 18.5f, 7, 7}, 3.5f, with_alpha(kAccent, v));
  draw_text(dl, 0, 14.5f, -0.01f, x + 36, y + 22 + 5, text, with_alpha(kTextPrimary, v));
}

// The current synced lyric line at the bottom centre, swapping with a short slide.
void draw_lyric_strip(App& app, DrawList& dl, const FrameInput& in) {
  const std::string line = lyric_line_for_strip(now_playing_view());
  if (line.empty()) {
    animate_from(app.anims, "np#dl", 0, 0, in.dt, 160, 20);
    if (!app.now_playing_line.empty()) {
      app.now_playing_prev_line = std::move(app.now_playing_line);
      app.now_playing_line.clear();
      anim_forget_prefix(app.anims, "np#swap");
    }
    return;
  }
  set_lyric_line(app, line);
  const float d = clamp01(animate_from(app.anims, "np#dl", 0, 1, in.dt, 160, 20));
  const float s = clamp01(animate_from(app.anims, "np#swap", 0, 1, in.dt, 190, 21));
  const float W = in.view_size[0], H = in.view_size[1];
  const float fit = std::fmin(0.6f * W, 900.0f);
  auto centred = [&](const std::string& text, float y, float alpha) {
    const std::string shown = fit_text_ellipsis(dl, 0, 18, -0.01f, text, fit);
    const float tw = measure_text(dl, 0, 18, -0.01f, shown);
    draw_text(dl, 0, 18, -0.01f, (W - tw) / 2, y, shown, with_alpha(kTextPrimary, alpha));
  };
  if (!app.now_playing_prev_line.empty() && s < 1) centred(app.now_playing_prev_line, H - 44 - 10 * s, d * (1 - s) * 0.45f);
  centred(app.now_playing_line, H - 44 + 10 * (1 - s), d * s * 0.45f);
}

// ---------------------------------------------------------------- [SECTION] keys

struct KeyOutcome {
  PageAction action;
  bool advance;
};

// The frame's keys, in arrival order. The viewer's keys act on the run's replay view at once;
// the others may replace the page's action or ask the playlist to advance.
KeyOutcome handle_run_keys(App& app, const FrameInput& in, PageAction action) {
  KeyOutcome out{action, action == PageAction::Next};
  Drill& d = *app.drill;
  for (const MenuKey& k : in.menu_keys) {
    const bool leave = k.code == MenuKeyCode::Escape || is_action(k, BindAction::Leave);
    const bool restart = is_action(k, BindAction::Restart);
    if (d.phase != RunPhase::Finished) {
      if (leave) out.action = PageAction::Back;
      else if (restart) out.action = PageAction::PlayAgain;
      continue;
    }
    if (d.replay_view) {
      ReplayView& v = *d.replay_view;
      const float last = replay_last_time(d);
      switch (k.code) {
        case MenuKeyCode::Escape: d.replay_view.reset(); break;
        case MenuKeyCode::Up: step_replay_speed(v, +1); break;
        case MenuKeyCode::Down: step_replay_speed(v, -1); break;
        case MenuKeyCode::Left: skip_replay(v, -2, last); break;
        case MenuKeyCode::Right: skip_replay(v, +2, last); break;
        case MenuKeyCode::Space: toggle_replay_playing(v, last); break;
        default: break;
      }
      continue;
    }
    if (leave) {
      out.action = PageAction::Back;
    } else if (k.code == MenuKeyCode::Enter || is_action(k, BindAction::Play)) {
      if (app.playlist_queue) out.advance = true;
      else out.action = PageAction::PlayAgain;
    } else if (restart) {
      out.action = PageAction::PlayAgain;
    } else if ((k.code == MenuKeyCode::Left || k.code == MenuKeyCode::Right) && d.results_time > kTabKeyGuard) {
      if (k.code == MenuKeyCode::Left && d.results_tab > 0) --d.results_tab;
      if (k.code == MenuKeyCode::Right && d.results_tab < 2) ++d.results_tab;
    }
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] branch

void step_current_run(App& app, const FrameInput& in) {
  settle_run_end_when_ready(app);
  Drill& d = *app.drill;
  // A run that goes keeps to the real clock at any frame rate a player can play at (a stall past a
  // second is dropped, so no run is played out unseen); its results animate by the menu's capped
  // step.
  const float elapsed = d.phase == RunPhase::Finished ? in.dt : std::fmax(in.dt, in.real_dt);
  BotAimState* bot = app.demo_aimer ? &*app.demo_aimer : nullptr;
  if (drill_catch_up(d, elapsed, in.samples, bot, held_moves(in), app.settings))
    app.run_end = begin_run_end(d, app.settings, run_end_worker(app));
}

void run_branch(App& app, DrawList& dl, const FrameInput& in) {
  step_current_run(app, in);
  if (take_finished_finder_run(app)) return;  // the finder's screens take over between its runs

  Drill& d = *app.drill;
  if (app.playlist_queue) {
    const PlaylistQueue& q = *app.playlist_queue;
    d.next_label = q.position + 1 < q.drills.size() ? "Next drill" : "Finish";
  } else {
    d.next_label.reset();
  }
  const PageAction page_action = drill_page(d, dl, app.anims, in, in.view_size[0], in.view_size[1], app.settings, in.dt);

  const bool finished = d.phase == RunPhase::Finished;
  if (app.playlist_queue) {
    PlaylistQueue& q = *app.playlist_queue;
    if (finished && q.scores.size() == q.position) q.scores.push_back(d.score);
    draw_playlist_pill(app.anims, dl, in, q, finished);
  }
  if (!finished && app.settings.lyrics && app.settings.lyrics_drill) draw_lyric_strip(app, dl, in);

  const KeyOutcome k = handle_run_keys(app, in, page_action);
  if (k.advance && app.finder.phase == FinderPhase::None && app.playlist_queue) {
    advance_playlist(app);
    return;
  }
  switch (k.action) {
    case PageAction::PlayAgain: play_again(app); break;
    case PageAction::Back: leave_run(app); break;
    case PageAction::ApplySens:
      if (app.finder.phase == FinderPhase::None) apply_coach_sens(app);
      break;
    case PageAction::None:
    case PageAction::Watch:
    case PageAction::Next: break;
  }
}

}  // namespace kavix
