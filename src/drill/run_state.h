#pragma once
// One drill run: the Drill record, its targets and score popups, and drill_new, which builds a
// run from a definition and a seed.
//
// A Drill holds a private copy of its definition, the phase and the two clocks, the view, the
// player's own body, the live targets with the run's generator, the score and its counters,
// input statistics, feedback timers, the recordings the results and analyses read afterwards,
// and what the end of the run hands back. Two clocks run side by side:
//
//   clock       0..3 s during the countdown, reset to 0 at go, then the run time; recordings
//               carry it. The run ends when it reaches the definition's time.
//   world_time  seconds since the run was created, never reset; every time stored in a Target
//               or a ShotMark is on this clock.
//
// The room's frame: x to the right, y up (eye level 0 when standing), z forward. A view of yaw
// θ and pitch φ looks along (sin θ cos φ, sin φ, cos θ cos φ).
//
// Only the run engine writes a Drill (drill_update, the simulated aimer), apart from the fields
// the starters set after drill_new (records, personal_best, aim_trace, deg_per_count,
// vertical_scale), the ones the pages set after the end (results_tab, next_label) and the room
// cache the scene keeps (room_cache, drill/view/room_geometry.h). This module
// does not update, draw or score a run. Main thread only; a Drill owns all its vectors and is
// moved whole.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "drill/drill_def.h"
#include "drill/replay_view.h"
#include "drill/run_recording.h"
#include "drill/view/room_cache.h"

namespace kavix {

// The coach's two lines about a finished run, written by the run analysis.
struct CoachText {
  std::string summary;  // the summary line
  std::string advice;   // the advice line
};

enum class RunPhase : std::uint8_t { Countdown = 0, Running = 1, Finished = 2 };

// One live target or decoy. Times are world times.
struct Target {
  std::optional<std::size_t> cell;  // grid cell (row x cols + col); none for other shapes
  float vx = 0, vy = 0;             // velocity across and up, m/s
  float goal_x = 0, goal_y = 0;     // wander goal (goal_y relative to height); peek/jiggle end x; spiral phase
  float x = 0, y = 0, z = 0;        // position, m; z is the drill's distance
  float armed_at = 0;               // when it armed (at spawn: its appear time)
  float appear_at = 0;              // from when it is visible, moves and can be hit
  float hp = 0;                     // track: seconds on target left before it dies
  float next_turn = 0;              // next random change (strafe, jump, zigzag); wander goal base time
  float angle = 0;                  // orbit or spiral angle, rad
  float highlight = 0;              // tracking highlight, 0..1
  float arm_time = 0;               // from when it may be shot; lifetime, shrink, peek and reaction clocks
  float anchor_x = 0;               // peek and jiggle start across, behind a cover wall
  std::uint32_t serial = 0;         // 1.. within the run
  bool decoy = false;               // grey decoy: costs points when shot
  bool hub = false;                 // the spider drill's centre target
  bool armed = false;               // may be shot; a cued react target is grey until armed
};

enum class MarkKind : std::uint32_t { Kill = 0, Penalty = 1 };

// A score popup.
struct ShotMark {
  std::int64_t points = 0;                // the kill's points, or the penalty as a negative number
  MarkKind kind = MarkKind::Kill;
  std::array<float, 4> colour = {0, 0, 0, 0};  // penalties only: (0.541, 0.561, 0.600, 1)
  std::array<float, 3> position = {0, 0, 0};   // where the target was
  float time = 0;                         // world time of the event
};

inline constexpr std::array<float, 4> kPenaltyMarkColour = {0.541f, 0.561f, 0.600f, 1.0f};

enum class RankChangeKind : std::uint32_t { Unplaced = 0, Placed = 1, Up = 2, Down = 3, Same = 4, None = 5 };

// What a run did to a rank.
//   Unplaced: after = this run's level, rated = rated runs of the skill so far (<= 3), needed = 3.
//   Placed:   after = the first rating.   Up, Down, Same: before and after.
struct RankChange {
  RankChangeKind kind = RankChangeKind::None;
  float before = 0;
  float after = 0;
  std::uint64_t rated = 0;
  std::uint64_t needed = 0;
};

// A finished run against the drill's earlier runs (results/results_stats.h).
struct HistoryComparison {
  std::uint64_t earlier = 0;    // earlier runs compared with, at least 1
  std::int64_t best_score = 0;
  float mean_score = 0;
  float mean_accuracy = 0;      // 0..1, over the earlier runs with a finite accuracy (0 with none)
  float mean_hits = 0;
  float mean_misses = 0;        // a stored run's misses include its escapes
  float best_accuracy = 0;      // at least 0; non-numbers skipped
  std::uint32_t most_hits = 0;
  std::uint32_t fewest_misses = 0;
  float share_beaten = 0;       // 0..1 of the earlier runs scoring strictly below this run
};

// The held movement keys: left, right, jump, crouch (1 held, 0 not).
using MoveKeys = std::array<std::uint8_t, 4>;

struct Drill {
  // Definition and role.
  DrillDef def;                        // copy taken at creation; never changed during the run
  RunPhase phase = RunPhase::Countdown;
  bool records = true;                 // false: no record and no hand-off at the end (previews, finder)

  // Clocks, s.
  float clock = 0;                     // countdown 0..3, then run time
  float world_time = 0;                // since creation, never reset
  float results_time = 0;              // since the run finished
  std::uint32_t count_in = 0;          // count-in beeps played, 0..3

  // View and sensitivity.
  float yaw = 0;                       // rad, unbounded
  float pitch = 0;                     // rad; mouse motion keeps it within +-kMaxPitch
  std::optional<float> deg_per_count;  // replaces sensitivity x the game's degrees per count (finder)
  std::optional<float> vertical_scale; // replaces the vertical multiplier (finder)

  // Player body.
  MoveKeys move_keys = {0, 0, 0, 0};
  float player_x = 0, player_vx = 0;   // lateral position, m, and velocity, m/s
  float player_y = 0, player_vy = 0;   // jump height above the floor, m, and vertical velocity
  float crouch = 0;                    // 0 standing .. 1 crouched

  // Targets and generator.
  std::vector<Target> targets;         // live targets and decoys in spawn order
  std::uint64_t rng = 1;               // run generator state, never 0
  std::uint32_t next_serial = 0;       // serial of the last target spawned

  // Score and counters.
  std::int64_t score = 0;              // penalties never take it below 0; saturates
  std::uint32_t hits = 0;
  std::uint32_t misses = 0;            // every penalised shot (misses, moving, decoys, early shots)
  std::uint32_t escapes = 0;           // targets that expired alive
  std::uint32_t early_shots = 0;       // shots at a grey target
  std::uint32_t streak = 0;            // kills since the last penalised shot
  float track_points = 0;              // rate x seconds on target; finite
  float on_target_time = 0;            // s with the crosshair on a real target (track)
  bool on_target = false;              // at the last step (track)
  float last_kill_clock = 0;           // clock at the previous kill (0 at go)

  // Input statistics.
  std::optional<float> last_motion_time;  // run time of the last motion sample
  std::uint32_t motion_samples = 0;
  float short_gap_sum = 0;             // sum of motion sample gaps in (0, 0.02) s
  std::uint32_t short_gaps = 0;
  std::uint32_t shots = 0;             // shots judged while running (click and react)
  float shot_wait_sum = 0;             // sum of shot instant to frame end, s
  std::uint32_t frame_check_missed = 0;  // kills a check at the frame's end view would call misses
  std::uint32_t frame_check_false = 0;   // misses it would call hits

  // Feedback timers.
  float kick = 0;                      // 1 at every shot, decays by exp(-18 dt)
  float hit_marker = 0;                // s left, 0.16 per kill
  float penalty_marker = 0;            // s left, 0.25 per penalised shot
  float too_fast = 0;                  // s left of "Too fast. Stop, then shoot", 0.6

  // Recordings (while running).
  std::vector<ShotMark> marks;
  std::vector<float> kill_gaps;        // click and track: clock since the previous kill
  std::vector<float> reaction_times;   // react: arm to kill, s
  std::vector<KillRecord> kills;       // click and react
  std::vector<ReplayFrame> replay_frames;
  std::vector<ReplayTarget> replay_targets;
  std::vector<ClickRecord> clicks;
  std::optional<std::vector<AimSample>> aim_trace;  // present only when the starter supplies one

  // Results (set at the end).
  std::optional<std::int64_t> personal_best;  // set by the starter
  std::optional<std::int64_t> earlier_best;
  bool new_best = false;
  std::optional<float> level;
  std::optional<CoachText> coach;
  bool joining_history = false;        // ended, its record not yet in the history (set by the end's two steps)
  float analyses_in_at = 0;            // results_time when the end took its analyses in (its second step)
  std::optional<std::optional<HistoryComparison>> history_comparison;  // kept by the results view once made
  RankChange skill_rank_change;
  RankChange overall_rank_change;
  std::size_t results_tab = 0;         // 0 Summary, 1 Stats, 2 Aim; from KAVIX_TAB
  std::optional<ReplayView> replay_view;  // "Watch it back": built by open_replay
  std::optional<std::string> next_label;  // the results' next button while a playlist runs

  // Drawing.
  std::optional<RoomCache> room_cache;  // the room's lit surfaces; built and replaced by room_fill only
};

inline constexpr float kMaxPitch = 1.553343f;    // 89 degrees
inline constexpr float kCountdownSeconds = 3.0f;

// A new run in its countdown, its first targets and decoys spawned at world time 0.
Drill drill_new(const DrillDef& def, std::uint64_t seed);

// The results tab a new run opens on: KAVIX_TAB as an unsigned number ("+" allowed), at most 2;
// 0 when unset or unreadable.
std::size_t results_tab_from_env();

// The target's radius now: size, shrinking to 0 over the shrink time from its arm time.
float target_radius(const Drill& d, const Target& t);

}  // namespace kavix
