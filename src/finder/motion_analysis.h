#pragma once
// The motion analysis of a finished run: how the player's view moved, condensed into one
// MotionStats record. For flick drills (click and react drills whose targets stand still):
// whether flicks landed short of the target or past it, per axis, as a weighted mean of the log
// landing ratio, and how straight they were. For tracking drills (one moving target, no decoys):
// whether the aim moved slower or faster than the target, per axis, as the log of a lagged
// speed ratio.
//
// Works in the run's angle space (yaw and pitch in radians, run seconds); horizontal offsets
// wrap into [-π, π). The end of a counted run feeds the result to the sensitivity watch; the
// sensitivity finder calls the pieces with windows of its own. Pure functions on the main
// thread; nothing is kept between calls. Drills with strafing, cover, jumping or crouching are
// never analysed: the player's own movement would mix into the aim.
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "drill/drill_def.h"
#include "drill/run_recording.h"
#include "store/motion_stats.h"

namespace kavix {

struct PathPoint {
  float time = 0;  // run seconds
  float x = 0;     // rad from the path's origin
  float y = 0;
};

struct PathXY {
  float x = 0;
  float y = 0;
};

// The gate and the flick or tracking analysis; none when the drill is not of a kind analysed.
// samples and kills in time order, as a run records them; run_quality: hit share (click,
// react) or on-target share (track).
std::optional<MotionStats> analyse_motion(const DrillDef& def, std::span<const AimSample> samples,
                                          std::span<const KillRecord> kills, float run_quality);

// The tracking analysis: a present record, with only quality set when there is too little data.
MotionStats analyse_tracking(std::span<const AimSample> samples, float run_quality);

// Analyses one flick (a window of at least 3 samples, its targets replaced by the kill's) and
// adds into the running totals: stats' weights and counts, sums (weighted error sums h, v) and
// the path efficiencies.
void analyse_flicks(std::span<const AimSample> window, bool micro, MotionStats& stats, std::array<float, 2>& sums,
                    std::vector<float>& efficiencies);

// Ends a flick analysis: each axis's error is its weighted sum over its weight when the weight
// is above 0; quality is the mean path efficiency (0 with none) over quality_count values.
void finish_flick_stats(MotionStats& stats, const std::array<float, 2>& sums, const std::vector<float>& efficiencies);

// The path at a fixed step by linear interpolation, from its first time to its last; empty with
// fewer than 2 points.
std::vector<PathXY> resample_path(std::span<const PathPoint> points, float step);
// hypot(Δx, Δy) / 0.004 per consecutive pair, rad/s (the divisor is fixed whatever the step).
std::vector<float> step_speeds(std::span<const PathXY> points);
// Δx / step (axis 0) or Δy / step (axis 1) per consecutive pair.
std::vector<float> axis_step_rates(std::span<const PathXY> points, int axis, float step);
// The samples after bound up to the kill (+0.0001 s), each aimed at the kill's target.
std::vector<AimSample> samples_in_window(std::span<const AimSample> samples, float bound, const KillRecord& kill);
// The samples after 0.6 s that have a target.
std::vector<const AimSample*> live_target_samples(std::span<const AimSample> samples);

}  // namespace kavix
