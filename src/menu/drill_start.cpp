/*
 * Turns the menu into a run and back. Library drills, finder test rounds and playlists all start
 * through replace_run, which settles any pending run end, steps the app seed, drops the old run
 * and builds the new one from that seed. settle_run_end finishes a run end that was handed off
 * earlier and gives its input buffer back to the worker as a spare. The daily drill and pick_index
 * also draw their numbers from the seed or the day, so every choice can be repeated from the same
 * inputs.
 */
#include "menu/drill_start.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/numbers.h"
#include "finder/sens_test_drill.h"
#include "menu/navigation.h"
#include "store/run_queries.h"

namespace kavix {
namespace {

// Reserved when the run starts, so the trace only grows past this many samples by reallocating.
constexpr std::size_t kPlayerTraceRoom = 16384;  // aim samples reserved for a played run
constexpr std::size_t kFinderTraceRoom = 8192;   // ...for a finder test run

// The pending end is settled first because complete_run_end reads the current drill, which the
// reset below destroys. Stepping the seed gives each run its own seed, and the "gs#" springs are
// forgotten so the new run's springs start over.
void replace_run(App& app, const DrillDef& def) {
  settle_run_end(app);
  app.seed = step_seed(app.seed);
  anim_forget_prefix(app.anims, "gs#");
  app.drill.reset();  // the previous run goes before the new one is built
  app.drill.emplace(drill_new(def, app.seed));
}

}  // namespace

// Returns false for any strafe, cover, jump or crouch. A Track drill qualifies only with exactly
// one target, no decoys and a moving target; other modes qualify only with still targets.
bool drill_takes_aim_trace(const DrillDef& def) {
  if (def.strafe > 0.0f || def.cover || def.jump || def.crouch) return false;
  if (def.mode == Mode::Track)
    return def.targets == 1 && def.decoys == 0 && def.motion.kind != MotionKind::None;
  return def.motion.kind == MotionKind::None;
}

void start_drill(App& app, std::size_t index) {
  if (app.drills.empty()) return;
  commit_typed_value(app);
  // Out-of-range indices are clamped: index 10 with 4 drills starts drills[3].
  app.drill_index = std::min(index, app.drills.size() - 1);
  // A copy, so the run is built from a definition that does not alias an element of app.drills.
  const DrillDef def = app.drills[app.drill_index];
  replace_run(app, def);
  Drill& d = *app.drill;
  d.personal_best = best_drill_score(app.settings, def.name);
  if (drill_takes_aim_trace(def)) {
    d.aim_trace.emplace();
    d.aim_trace->reserve(kPlayerTraceRoom);
  }
}

void start_finder_round(App& app) {
  FinderState& f = app.finder;
  if (f.phase != FinderPhase::Running) return;
  // Drill kinds take turns by run index: run_index modulo kFinderDrillKinds.
  const auto kind = static_cast<FinderDrillKind>(f.run_index % kFinderDrillKinds);
  DrillDef def = sens_test_drill(kind);
  def.name = "Sens finder · " + std::string(finder_drill_label(kind));
  // The pair to test is moved into current_test before the run is built, so the numbers below use
  // this round's pair.
  f.current_test = f.next_test;
  commit_typed_value(app);
  replace_run(app, def);
  Drill& d = *app.drill;
  const float h = f.current_test.h;
  // h is cm per 360° and dpi counts per inch, so dpi·h/2.54 is counts per turn: 800 dpi at 30 cm
  // gives about 9449 counts, or about 0.038° per count. The floor keeps a zero dpi or h from
  // dividing by zero.
  d.deg_per_count = 360.0f / std::fmax(app.settings.dpi * h / 2.54f, 0.000001f);
  d.vertical_scale = h / f.current_test.v;
  d.records = false;
  // Finder runs always get a trace, whatever drill_takes_aim_trace would say of the test drill.
  d.aim_trace.emplace();
  d.aim_trace->reserve(kFinderTraceRoom);
}

void leave_drill(App& app) {
  settle_run_end(app);
  // Only a finder that exists is reset; a run outside the finder leaves app.finder as it is.
  if (app.finder.phase != FinderPhase::None) app.finder = FinderState{};
  app.drill.reset();
  app.demo_aimer.reset();
  anim_forget_prefix(app.anims, "fd#");
  anim_forget_prefix(app.anims, "gs#");
  // Together with the forgotten "tile" springs, this lets the menu page's entrance play again.
  app.page_clock = 0.0f;
  anim_forget_prefix(app.anims, "tile");
}

void settle_run_end(App& app) {
  if (!app.run_end) return;
  // Completion needs both the run and a saver. Without them, the pending end is still dropped
  // below.
  if (app.drill && app.saver) complete_run_end(*app.run_end, *app.drill, app.settings, *app.saver);
  // The finished input buffer goes back to the worker as its spare, but only when the analyses are
  // ready.
  if (app.run_end_worker && run_end_ready(*app.run_end)) app.run_end_worker->spare = std::move(app.run_end->input);
  app.run_end.reset();
}

void settle_run_end_when_ready(App& app) {
  // Never blocks: it does nothing until the analyses are in.
  if (app.run_end && run_end_ready(*app.run_end)) settle_run_end(app);
}

RunEndWorker& run_end_worker(App& app) {
  // Created on first use when app_new has not already made it.
  if (!app.run_end_worker) app.run_end_worker = std::make_unique<RunEndWorker>();
  return *app.run_end_worker;
}

void start_playlist(App& app, const Playlist& playlist) {
  std::vector<std::string> names;
  names.reserve(app.drills.size());
  // Names follow library order, so the indices resolve_playlist returns point into app.drills.
  for (const DrillDef& d : app.drills) names.push_back(d.name);
  std::optional<PlaylistQueue> queue = resolve_playlist(playlist, names);
  if (!queue) {
    show_toast(app, playlist.name + " has no drills you have.");
    return;
  }
  // The queue's position is clamped to its last drill before it is read.
  const std::size_t first = queue->drills[std::min(queue->position, queue->drills.size() - 1)];
  app.playlist_queue = std::move(queue);
  app.overlay = Overlay::None;
  start_drill(app, first);
}

std::size_t daily_drill_index_on(std::uint64_t utc_day, std::size_t drill_count) {
  if (drill_count == 0) return 0;
  // With 12 drills on day 19000, 19000·7+3 = 133003 and 133003 mod 12 = 7.
  return static_cast<std::size_t>((utc_day * 7 + 3) % drill_count);
}

std::size_t daily_drill_index(const App& app) {
  return daily_drill_index_on(today_utc_day(), app.drills.size());
}

std::size_t pick_index(App& app, std::size_t n) {
  app.seed = step_seed(app.seed);
  // The seed is stepped even when n is 0. Shifting by 33 keeps only the seed's high bits for the
  // modulo.
  return n == 0 ? 0 : static_cast<std::size_t>((app.seed >> 33) % n);
}

}  // namespace kavix
