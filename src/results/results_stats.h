#pragma once
// The numbers of a finished run that the results tabs show, computed every frame from the run and
// the stored history: the comparison with earlier runs of the drill, the kills and the time each
// took, the 3 × 3 grid of screen areas, the on-target share over time, and the single figures
// (headline accuracy, kill-time summary, best and worst ten seconds, longest stretch on target,
// longest hit streak, weakest spot), plus the small texts the tabs share.
//
// "On target" for a replay frame: the aim lies within the tracked target's angular radius (the
// tracked target is the frame's first snapshot that is not grey). Averages over the history skip
// accuracies that are not finite numbers, as the best accuracy does, so a damaged record never
// shows as "nan%".
//
// Pure reads of their inputs; nothing is kept between frames. Drawing helpers shared by the tabs
// are results_cards.h's. Main thread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "drill/replay_analyses.h"
#include "drill/run_state.h"
#include "store/settings.h"

namespace kavix {

// ---------------------------------------------------------------- [SECTION] history

// The finished run against the drill's earlier runs: every stored run of the drill but the newest,
// which is the run being shown, or every one while the run is still joining the history
// (d.joining_history); none without an earlier run. Walks the drill's own runs (through the run
// index), not the whole history.
std::optional<HistoryComparison> compare_with_history(const Drill& d, const Settings& settings);
// The results view's comparison: made once, on the run's first results frame, and kept in the run
// (its earlier runs do not change while the results show), so no later frame walks the drill's
// runs again. history_comparison_of answers the kept one, or a fresh one before it is kept.
void keep_history_comparison(Drill& d, const Settings& settings);
std::optional<HistoryComparison> history_comparison_of(const Drill& d, const Settings& settings);

// ---------------------------------------------------------------- [SECTION] kills and areas

struct KillTime {
  float time = 0;  // run clock of the kill, s
  float ms = 0;    // what the kill took, ms
  float x = 0;     // target yaw, rad
  float y = 0;     // target pitch, rad
};

std::vector<const ClickRecord*> kill_shots(const std::vector<ClickRecord>& clicks);

// One entry per kill. React drills with one reaction time per kill: the reaction times.
// Otherwise the run clock since the previous kill, the first from go (clock 0): the gaps the
// run's speed bonus and the coach go by, whatever the frame rate.
std::vector<KillTime> kill_times(const Drill& d);

struct KillTimeSummary {
  float mean = 0;                    // ms; 0 with no kills
  float fastest = 3.402823466e38f;   // ms; the largest float with no kills
  float spread = 0;                  // population standard deviation, ms
};
KillTimeSummary kill_time_summary(const std::vector<KillTime>& kills);

struct AreaCell {
  std::uint32_t kills = 0;     // click, react: kills whose target lay in the cell
  std::uint32_t misses = 0;    // click, react: shots without a hit whose target lay there
  float kill_ms_sum = 0;       // of those kills
  std::uint32_t on_target = 0; // track: frames of the cell with the aim on target
  std::uint32_t samples = 0;   // track: frames whose tracked target lay in the cell
};
// Cells in reading order: 0 top left .. 4 centre .. 8 bottom right, over the box of the run's
// targets (tracked targets of the frames, or the click records' targets).
std::array<AreaCell, 9> area_grid(const Drill& d);

struct WeakSpot {
  std::size_t cell = 0;
  float value = 0;  // track: on-target share; others: mean kill time, ms
};
// Track: the cell with the lowest on-target share; others: the slowest mean kill time; a later
// cell wins a tie. None without a qualifying cell.
std::optional<WeakSpot> weakest_spot(const std::array<AreaCell, 9>& cells, Mode mode);

// "top left", "at the top", "on the left", "in the center", ...: for sentences.
std::string area_phrase(std::size_t cell);
// "top left", "top", "left", "center", ...: for short values.
std::string spot_name(std::size_t cell);

// ---------------------------------------------------------------- [SECTION] time

struct TimeSpan {
  float start = 0;
  float end = 0;
  float span() const;  // max(end, start + 1) − start: never below 1 s
};
// First and last replay frame times; else first and last click times; else 0 and 0.
TimeSpan run_time_span(const Drill& d);

// The on-target share of each of n equal stretches of the run (0 for a stretch without a tracked
// target; all 0 without frames).
std::vector<float> on_target_series(const Drill& d, std::size_t n);

struct TenSecondWindow {
  float start = 0;  // s from the run's start
  float value = 0;  // track: on-target share; others: kills in the window
};
struct TenSecondWindows {
  TenSecondWindow best;   // a tie goes to the later window
  TenSecondWindow worst;  // a tie goes to the earlier window
};
// Only for runs spanning at least 15 s.
std::optional<TenSecondWindows> ten_second_windows(const Drill& d);

// Track: the longest stretch on target, s.
float longest_stretch_on(const Drill& d);
// Click and react: the longest run of consecutive hits among the click records.
std::uint32_t longest_hit_streak(const std::vector<ClickRecord>& clicks);

// ---------------------------------------------------------------- [SECTION] figures and texts

// The share of the plotted misses of a shot scatter that landed past the target centre; none when
// no plotted shot missed. The Aim tab's headline and the Stats tab's "Misses that went past" both
// read it, and both say so in words rather than show a share of nothing.
std::optional<float> misses_went_past(const OffsetScatter& shots);

// Track: on-target time / min(elapsed, the drill's time) once running (0 before). Others:
// hits / (hits + misses), 0 without shots.
float headline_accuracy(const Drill& d);

// value / the drill's time; 0 when the time is not positive.
float per_second(const Drill& d, float value);

// Three decimals with trailing zeros and a trailing point dropped: 1.500 -> "1.5", 2 -> "2".
std::string trim_float_text(float v);
// The nearest common report rate within 12 % ("125" .. "8,000"), else the rate to the nearest 10.
std::string polling_rate_label(float rate);

// One number in the form "{:.N}" ("{:+.N}" with plus): fixed decimals, never the user's locale.
std::string fixed_text(float v, int decimals, bool plus = false);

}  // namespace kavix
