// app_frame and ui_root: the application's part of every frame.
//
//   every frame       drills-file check (a metadata read once a second, a reload on change)
//   intro  < 2.84 s   the intro clock, its skip and hit sounds; only the intro is drawn
//   intro 2.84..3.64  the UI root runs under the fading intro; the keys of its first frame (made
//                     at the intro, perhaps the skip) are held back, later ones reach the menu
//   after 3.64 s      the UI root alone: account poll, the "Edit drills" openers, then the drill page, or the shortcuts,
//                     the menu and the palette in front of it
//
// Sections:
//   [SECTION] drills-file check
//   [SECTION] intro
//   [SECTION] ui root
//   [SECTION] app_frame
#include <algorithm>
#include <array>
#include <chrono>
#include <future>
#include <cmath>
#include <string>

#include "base/count_text.h"
#include "drill/drills_file.h"
#include "games/game_table.h"
#include "menu/account_poll.h"
#include "menu/drills_editor.h"
#include "menu/app.h"
#include "menu/global_shortcuts.h"
#include "menu/intro.h"
#include "menu/intro_clock.h"
#include "menu/main_view.h"
#include "menu/navigation.h"
#include "menu/palette.h"
#include "nowplaying/now_playing_worker.h"
#include "signature/rank_tier.h"
#include "sound/hit_sounds.h"
#include "sound/sound_controls.h"
#include "store/run_queries.h"
#include "store/settings_file.h"

namespace kavix {
namespace {

// ---------------------------------------------------------------- [SECTION] drills-file check

constexpr float kReloadPeriod = 1.0f;  // s between two looks at the drills file's time

// The index of name in the drills, or none.
std::optional<std::size_t> index_of(const std::vector<DrillDef>& drills, const std::string& name) {
  for (std::size_t i = 0; i < drills.size(); ++i)
    if (drills[i].name == name) return i;
  return std::nullopt;
}

// A reload may shrink or reorder the drills. The drill last started and the playlist queue follow
// their drills by name, so Play again, the restart key and the next playlist drill never start
// another drill that moved into an old slot; a drill that is gone leaves the queue (with its
// score, when it had been played), and the last started one falls back to its old index pulled
// into range. The Progress page's index is pulled into range.
void follow_reloaded_drills(App& app, const std::vector<DrillDef>& before) {
  const std::size_t last = app.drills.empty() ? 0 : app.drills.size() - 1;
  const std::optional<std::size_t> started =
      app.drill_index < before.size() ? index_of(app.drills, before[app.drill_index].name) : std::nullopt;
  app.drill_index = started.value_or(std::min(app.drill_index, last));
  app.progress_drill = std::min(app.progress_drill, last);
  if (!app.playlist_queue) return;
  PlaylistQueue& q = *app.playlist_queue;
  PlaylistQueue kept{.name = q.name, .drills = {}, .scores = {}, .position = 0};
  for (std::size_t k = 0; k < q.drills.size(); ++k) {
    const std::size_t old = q.drills[k];
    const std::optional<std::size_t> now = old < before.size() ? index_of(app.drills, before[old].name) : std::nullopt;
    if (k == q.position) kept.position = kept.drills.size();
    if (!now) continue;
    kept.drills.push_back(*now);
    if (k < q.scores.size()) kept.scores.push_back(q.scores[k]);
  }
  if (kept.drills.empty()) {
    app.playlist_queue.reset();
    return;
  }
  kept.position = std::min(kept.position, kept.drills.size() - 1);
  q = std::move(kept);
}

void check_drills_file(App& app, float dt) {
  app.reload_clock += dt;
  if (app.reload_clock < kReloadPeriod) return;
  app.reload_clock = 0.0f;
  const std::optional<std::filesystem::file_time_type> now = drills_cfg_modified();
  if (now == app.drills_mtime) return;
  app.drills_mtime = now;
  DrillLoad load = load_drills();
  std::vector<DrillDef> before = std::move(app.drills);
  app.drills = std::move(load.drills);
  follow_reloaded_drills(app, before);
  anim_forget_prefix(app.anims, "barrun");
  if (load.notice) app.toast.text = std::move(load.notice);
  else if (load.warnings.empty())
    app.toast.text = "Reloaded drills.cfg. " + count_text(app.drills.size(), "drill", "drills") + ".";
  else if (load.warnings.size() == 1) app.toast.text = "drills.cfg " + load.warnings[0];
  else
    app.toast.text =
        "drills.cfg " + load.warnings[0] + " (and " + std::to_string(load.warnings.size() - 1) + " more)";
  app.toast.age = 0.0f;
}

// ---------------------------------------------------------------- [SECTION] intro


IntroSummary intro_summary(const App& app) {
  IntroSummary s;
  s.drill_count = app.drills.size();
  s.run_count = app.settings.runs.size();
  const float dpc = game_row(app.settings.game).degrees_per_count;
  s.cm360 = 360.0f / std::fmax(app.settings.sens * dpc * app.settings.dpi, 0.000001f) * 2.54f;
  if (const std::optional<float> rank = overall_rank(app.settings)) {
    const RankTier& tier = kRankTiers[tier_of_level(*rank)];
    s.tier_name = std::string(tier.name);
    s.tier_color = Color{static_cast<float>((tier.color >> 16) & 0xff) / 255.0f,
                         static_cast<float>((tier.color >> 8) & 0xff) / 255.0f,
                         static_cast<float>(tier.color & 0xff) / 255.0f, 1.0f};
  }
  return s;
}

// The run history read behind the first frames joins the settings as soon as it is there, and at
// the latest (waiting for it, or reading it here if no worker was started) when something is about
// to show or use it: the intro's run count, the menu.
// When the whole file's settings come with it (a file read only up to its runs at start-up), they
// take the place of those of its start: their notice shows, and the now-playing switch follows them.
void take_history(App& app, bool must) {
  LoadedHistory history;
  if (must && app.history_lines) {
    history = read_history(*app.history_lines);
    app.history_lines.reset();
  } else {
    if (!app.history_loading.valid()) return;
    if (!must && app.history_loading.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    history = app.history_loading.get();
  }
  const bool settings_replaced = history.settings.has_value();
  adopt_history(app.settings, *app.saver, std::move(history));
  if (!settings_replaced) return;
  show_settings_file_notice(app);
  set_now_playing_enabled(app.settings.lyrics);
}

// The input the menu sees on its first frame under the intro: no keys, no typed text, no press.
FrameInput without_keys(const FrameInput& in) {
  FrameInput quiet = in;
  quiet.menu_keys.clear();
  quiet.typed_text.clear();
  quiet.any_press = false;
  return quiet;
}

// ---------------------------------------------------------------- [SECTION] ui root

// The input the menu sees behind an open palette: time, size and held movement only.
FrameInput parked_input(const FrameInput& in) {
  FrameInput parked = in;
  parked.menu_keys.clear();
  parked.typed_text.clear();
  parked.pressed_keys.clear();
  parked.wheel = 0.0f;
  parked.clicked = false;
  parked.held = false;
  parked.any_press = false;
  parked.back_held = false;
  return parked;
}

void ui_root(App& app, DrawList& dl, const FrameInput& in) {
  poll_account_status(app);
  poll_drills_editor(app);
  if (app.drill) {
    app.palette.query.reset();
    draw_main_view(app, dl, in);
    return;
  }
  handle_global_shortcuts(app, in);
  if (app.palette.query && app.palette.open) {
    const float mouse[2] = {dl.mouse[0], dl.mouse[1]};
    const float wheel = dl.wheel;
    const bool clicked = dl.clicked, held = dl.held;
    dl.mouse[0] = dl.mouse[1] = -10000.0f;
    dl.wheel = 0.0f;
    dl.clicked = dl.held = false;
    draw_main_view(app, dl, parked_input(in));
    dl.mouse[0] = mouse[0], dl.mouse[1] = mouse[1];
    dl.wheel = wheel;
    dl.clicked = clicked, dl.held = held;
  } else {
    draw_main_view(app, dl, in);
  }
  draw_palette(app, dl, in);
}

// ---------------------------------------------------------------- [SECTION] app_frame

// The process-wide sound values follow the settings; the audio thread and the hit sounds read
// them without a lock.
void apply_sound_settings(const Settings& s) {
  set_sound_on(s.sound);
  set_master_volume(s.volume);
  set_hit_sound_choice(static_cast<std::uint32_t>(s.look.hit_sound));
  set_rising_pitch_on(s.look.rising_pitch);
}

}  // namespace

void start_reading_history(App& app) {
  if (!app.history_lines) return;
  app.history_loading = read_history_behind(std::move(*app.history_lines));
  app.history_lines.reset();
}

void app_frame(App& app, DrawList& dl, const FrameInput& in) {
  apply_sound_settings(app.settings);
  take_history(app, false);
  // A failed save is told once; the saver keeps the settings and tries again.
  if (app.saver) {
    if (auto notice = take_save_notice(*app.saver)) {
      app.toast.text = std::move(notice);
      app.toast.age = -kLongNoticeExtraSeconds;
    }
  }
  // So is the first save that had to move the oldest runs to the archive.
  if (auto moved = take_archive_notice()) {
    app.toast.text = std::move(moved);
    app.toast.age = -kLongNoticeExtraSeconds;
  }
  check_drills_file(app, in.dt);

  const float g = app.intro_t;
  if (!(g < kIntroLength)) {
    take_history(app, true);
    ui_root(app, dl, in);
    return;
  }
  const IntroStep step = step_intro_clock(g, in.dt, app.intro_frozen, in.any_press);
  const float c = step.t;
  app.intro_t = c;
  if (app.settings.sound) {
    for (std::size_t k = 0; k < kIntroShotTimes.size(); ++k)
      if (step.marks & (1u << k)) play_hit_sound(kIntroStreakSteps[k]);
  }
  if (c >= kIntroHistoryShownAt) take_history(app, true);
  if (c >= kIntroMenuFrom) {
    if (g < kIntroMenuFrom) {
      // The menu's first frame: the presses of this frame were made at the intro (one of them
      // may have skipped it), so they do not reach the menu.
      app.page_clock = 0.0f;
      anim_forget_prefix(app.anims, "tile");
      anim_forget_prefix(app.anims, "bar");
      anim_forget_prefix(app.anims, "leaf");
      ui_root(app, dl, without_keys(in));
    } else {
      // From then on the menu shows and answers the pointer, and takes the keys as they come.
      ui_root(app, dl, in);
    }
  }
  draw_intro(dl, app.intro_t, in.view_size[0], in.view_size[1], intro_summary(app));
}

}  // namespace kavix
