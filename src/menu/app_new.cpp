// app_new: builds the application state at start-up, then applies the demo hooks.
//
// Sections:
//   [SECTION] start-up toast and clock
//   [SECTION] demo hooks
//   [SECTION] app_new
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/ascii_case.h"
#include "base/numbers.h"
#include "base/utf8.h"
#include "board/api_client.h"
#include "board/board_demo.h"
#include "drill/drills_file.h"
#include "drill/run_end.h"
#include "menu/app.h"
#include "menu/drill_start.h"
#include "menu/navigation.h"
#include "menu/pages/drills_page.h"
#include "nowplaying/demo_track.h"
#include "nowplaying/now_playing_worker.h"
#include "results/finish_run.h"
#include "store/favourites.h"
#include "store/history_load.h"
#include "store/settings_file.h"

namespace kavix {
namespace {

// ---------------------------------------------------------------- [SECTION] start-up toast and clock

std::optional<std::string> startup_toast(const DrillLoad& load, int argc, char** argv) {
  if (load.notice) return load.notice;
  if (load.warnings.size() == 1) return "drills.cfg " + load.warnings[0];
  if (load.warnings.size() > 1)
    return "drills.cfg " + load.warnings[0] + " (and " + std::to_string(load.warnings.size() - 1) + " more)";
  for (int i = 1; i < argc && argv != nullptr; ++i)
    if (argv[i] != nullptr && std::string_view(argv[i]) == "--installed")
      return std::string("Kavix is installed. You'll find it in your applications menu.");
  return std::nullopt;
}

// Whole Unix seconds now; 0 before 1970.
std::uint64_t unix_seconds_now() {
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
  return secs > 0 ? static_cast<std::uint64_t>(secs) : 0;
}

// ---------------------------------------------------------------- [SECTION] demo hooks

// A seeded history plays at most this many bot runs per skill: a huge KAVIX_SEED would
// otherwise keep start-up busy for hours.
constexpr std::uint64_t kMaxSeedRunsPerSkill = 64;

constexpr const char* kDemoToken = "5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed";
constexpr const char* kDemoAccountId = "5eed5eed5eed5eed5eed5eed5eed5eed";
constexpr const char* kDemoAccountName = "nova";
constexpr const char* kDemoPassword = "aim4ever";

// An environment value that is valid UTF-8; none when unset or not.
std::optional<std::string> env_text(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || !is_valid_utf8(v)) return std::nullopt;
  return std::string(v);
}

std::optional<std::uint64_t> env_number(const char* name) {
  const std::optional<std::string> v = env_text(name);
  return v ? parse_u64(*v) : std::nullopt;
}

// Plays the run just started to its end with the bot and hands it off as a played run would be.
void autoplay_started_run(App& app) {
  if (!app.drill) return;
  if (autoplay_run(*app.drill, app.settings)) finish_run(*app.drill, app.settings, *app.saver);
}

void seed_history(App& app, std::uint64_t n) {
  n = std::min(n, kMaxSeedRunsPerSkill);
  std::vector<std::size_t> firsts;
  for (std::size_t i = 0; i < app.drills.size(); ++i) {
    const bool seen = std::any_of(firsts.begin(), firsts.end(), [&](std::size_t j) {
      return equal_ignoring_ascii_case(app.drills[j].skill, app.drills[i].skill);
    });
    if (!seen) firsts.push_back(i);
  }
  for (const std::size_t index : firsts) {
    for (std::uint64_t k = 0; k < n; ++k) {
      start_drill(app, index);
      autoplay_started_run(app);
    }
  }
  app.drill.reset();
}

std::size_t demo_drill_index(const App& app) {
  const std::optional<std::string> name = env_text("KAVIX_DRILL");
  if (!name) return 0;
  for (std::size_t i = 0; i < app.drills.size(); ++i)
    if (equal_ignoring_ascii_case(app.drills[i].name, *name)) return i;
  return 0;
}

void apply_demo_hooks(App& app) {
  const std::optional<std::string> scene = demo_scene_requested();
  if (!scene) return;
  app.settings.demo = true;
  set_api_demo_mode(true);  // from the first frame on, no request leaves the machine
  app.intro_t = kIntroLength;

  const std::string& s = *scene;
  struct SceneView {
    std::string_view name;
    Page page;
    Overlay overlay;
  };
  static constexpr SceneView kViews[] = {
      {"fov", Page::Settings, Overlay::FieldOfView}, {"keys", Page::Settings, Overlay::Controls},
      {"look", Page::Settings, Overlay::Customize},  {"lists", Page::Drills, Overlay::Playlists},
      {"drills", Page::Drills, Overlay::None},       {"progress", Page::Progress, Overlay::None},
      {"settings", Page::Settings, Overlay::None},   {"signature", Page::Signature, Overlay::None},
      {"board", Page::Leaderboard, Overlay::None},
  };
  for (const SceneView& v : kViews) {
    if (v.name != s) continue;
    app.page = v.page;
    app.overlay = v.overlay;
  }
  if (s == "crosshair") {
    app.page = Page::Settings;
    app.editor_open = true;
  }
  if (s == "palette") app.palette = open_palette_with_query(env_text("KAVIX_Q").value_or(""));
  if (s == "drills") type_into_drill_query(app.drill_query, env_text("KAVIX_Q").value_or(""));
  if (s == "intro") {
    const std::optional<std::string> t = env_text("KAVIX_INTRO_T");
    const std::optional<float> v = t ? parse_f32(*t) : std::nullopt;
    app.intro_t = v && std::isfinite(*v) ? *v : 1.0f;
    app.intro_frozen = true;
  }
  if (s == "fly" || s == "flyset") {
    // The flyout of the Drills (or Settings) item open, as after a dwell with the mouse on it.
    const std::uint32_t item = s == "fly" ? 1 : 5;
    app.flyout.open = app.flyout.shown = true;
    app.flyout.index = app.flyout.shown_index = app.flyout.candidate = item;
    app.flyout.pinned = true;
  }

  if (s == "board") {
    app.settings.name = "you";
    app.settings.post_scores = true;
    const std::optional<std::string> q = env_text("KAVIX_Q");
    if (q == "out") {
      app.settings.acct_token.clear();
      app.account.board_name = kDemoAccountName;
    } else {
      app.settings.acct_token = kDemoToken;
      app.settings.acct_uid = kDemoAccountId;
    }
    for (const DrillDef& d : app.drills) seed_demo_board(d.name);
    if (q == "del") {
      app.account.delete_confirm_open = true;
      app.account.board_password = kDemoPassword;
    }
  }

  if (const std::optional<std::uint64_t> hero = env_number("KAVIX_HERO")) app.tagline = *hero % 10;
  if (const std::optional<std::string> track = env_text("KAVIX_TRACK")) app.settings.lyrics = show_demo_track(*track);
  if (const std::optional<std::uint64_t> n = env_number("KAVIX_SEED"); n && *n > 0) seed_history(app, *n);

  if (s == "undo") {
    undo::StarredDrills before{app.settings.favs};
    if (!app.drills.empty()) {
      const std::string name = app.drills[0].name;
      toggle_favourite(app.settings, name);
      show_toast_with_undo(app, "Starred " + name + ". Find it under Starred.", std::move(before));
    }
  } else if (s == "queue") {
    if (!app.settings.playlists.empty()) {
      const Playlist first = app.settings.playlists[0];
      start_playlist(app, first);
      autoplay_started_run(app);
    }
  } else if (s == "live" || s == "results" || s == "watch") {
    start_drill(app, demo_drill_index(app));
    if (s == "live") {
      if (app.drill) app.demo_aimer.emplace();
    } else {
      autoplay_started_run(app);
      if (s == "watch" && app.drill) open_replay(*app.drill);
    }
  }
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] app_new

std::optional<std::string> demo_scene_requested() { return env_text("KAVIX_DEMO"); }

App app_new(int argc, char** argv, HistoryRead history) {
  App app;
  DrillLoad load = load_drills();
  app.toast.text = startup_toast(load, argc, argv);
  app.drills = std::move(load.drills);
  SplitLoad settings_load = load_settings_deferring_runs();
  app.settings = std::move(settings_load.settings);
  app.saver = std::make_unique<SettingsSaver>();
  warm_saver(*app.saver, app.settings);  // at start-up, so the first save asks no allocation of a frame
  run_end_worker(app);
  // A long history takes longer to read than the window takes to open: it is read on a worker
  // while the first frames draw, unless a demo scene builds on it at once.
  if (history == HistoryRead::Behind && !demo_scene_requested() && !settings_load.run_lines.empty()) {
    app.settings.history_pending = true;
    app.history_lines = std::move(settings_load.run_lines);
  } else {
    adopt_history(app.settings, *app.saver, read_history(settings_load.run_lines));
  }
  show_settings_file_notice(app);
  // A demo scene with a made-up track (KAVIX_TRACK) leaves the worker unstarted.
  if (!(demo_scene_requested() && env_text("KAVIX_TRACK"))) set_now_playing_enabled(app.settings.lyrics);
  app.drills_mtime = drills_cfg_modified();
  app.tagline = static_cast<std::size_t>(unix_seconds_now() % 10);
  app.seed = unix_seconds_now() ^ 0x9e3779b97f4a7c15ull;
  apply_demo_hooks(app);
  return app;
}

}  // namespace kavix
