#pragma once
// What the end of a counted run asks of the run analysis: the run's level on the rank scale,
// the coach's two lines, and the eleven aim features stored with the run record.
//
// All of it is pure computation on the main thread; nothing is kept between calls.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "drill/run_recording.h"
#include "drill/run_state.h"
#include "store/aim_features.h"

namespace kavix {

struct RunLevelInput {
  std::vector<KillRecord> kills;
  std::vector<float> reaction_times;  // seconds; react drills only, else empty
  float start_yaw = 0;                // always 0
  float start_pitch = 0;              // atan(height / distance) of the drill
  float accuracy = 0;                 // track: on-target / min(run clock, drill time); else hit share
  float motion_speed = 0;             // the drill's motion speed, 0 without motion
  float size = 0;
  float distance = 0;
  std::uint8_t mode = 0;              // 0 click, 1 track, 2 react
};

struct RunSummary {
  std::optional<std::int64_t> earlier_best;  // best stored score of the drill before this run
  std::optional<float> speed_ratio;          // mean of the present per-axis tracking speed ratios
  std::optional<float> level;
  std::optional<float> recent_mean;          // mean score of the drill's newest 5 stored runs
  std::optional<float> skill_rank;           // mean of the skill's newest 5 ratings (3 or more)
  std::string drill_name;
  std::string skill;
  std::vector<float> per_target_times;       // reaction times (react), else gaps between kills
  float mean_kill_ms = 0;                    // the average kill (react: reaction) time the results show, ms
  std::int64_t score = 0;
  std::int64_t hit = 0;
  std::int64_t bonus = 0;
  std::int64_t miss = 0;
  std::uint32_t hits = 0;
  std::uint32_t misses = 0;
  std::uint32_t escapes = 0;
  std::uint32_t early_shots = 0;
  float time = 0;                            // run length
  float on_target_time = 0;
  float rate = 0;
  std::uint32_t overshoots = 0;
  std::uint32_t undershoots = 0;
  std::uint8_t mode = 0;
};

// One replay frame as the aim features read it.
struct FeatureSample {
  std::uint32_t has_target = 0;  // 1 when the frame has a target to track (tracking drills)
  float target_x = 0;            // that target's yaw, pitch and angular radius; 0 without one
  float target_y = 0;
  float target_radius = 0;
  float time = 0;                // run clock
  float aim_x = 0;               // view yaw, pitch
  float aim_y = 0;
};

// One click record as the aim features read it.
struct FeatureShot {
  float time = 0;
  float target_x = 0;
  float target_y = 0;
  float target_radius = 0;
  float start_x = 0;  // where the flick started
  float start_y = 0;
  std::uint8_t hit = 0;
};

// The run's level, 0 to 8.99; none when the run gives no estimate.
std::optional<float> run_level(const RunLevelInput& in);
CoachText run_coach_text(const RunSummary& summary);
// The replay's frames as samples, into `out` (its contents replaced, its storage kept).
void replay_feature_samples(const std::vector<ReplayFrame>& frames, const std::vector<ReplayTarget>& targets,
                            bool tracking, std::vector<FeatureSample>& out);
// reaction_times: given (possibly empty) for react drills only.
AimFeatures compute_aim_features(const std::vector<FeatureSample>& samples, const std::vector<FeatureShot>& shots,
                                 const std::optional<std::vector<float>>& reaction_times, bool tracking);

}  // namespace kavix
