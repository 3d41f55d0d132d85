#include "finder/finder_record.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "finder/finder_plan.h"
#include "finder/finder_recommend.h"
#include "finder/motion_analysis.h"

namespace kavix {
namespace {

constexpr float kWarmupPull = 0.5f;       // share of the warm-ups' estimate the centre moves by
constexpr float kWarmupMaxShift = 0.35f;  // log cm/360 the warm-ups may move the centre at most

// The warm-ups' flick correction, halved and bounded, moves the centre away from the player's own
// sensitivity; too little evidence (weight 1 or less) leaves it there.
void correct_centre_after_warmups(FinderState& f) {
  const float own = std::log(f.own_cm.h);
  const std::span<const FinderRun> warmups(f.runs.data(), std::min(f.runs.size(), kFinderWarmups));
  if (const std::optional<float> c = flick_correction(warmups, own))
    f.centre = own + std::clamp(kWarmupPull * *c, -kWarmupMaxShift, kWarmupMaxShift);
}

}  // namespace

MotionStats analyse_finder_run(FinderDrillKind kind, float run_quality, std::span<const AimSample> samples) {
  if (kind == FinderDrillKind::Tracking) return analyse_tracking(samples, run_quality);
  MotionStats stats;
  std::array<float, 2> sums = {0.0f, 0.0f};
  std::vector<float> efficiencies;
  const bool micro = kind == FinderDrillKind::MicroAdjusts;
  std::size_t first = 0;
  while (first < samples.size()) {
    std::size_t end = first + 1;
    while (end < samples.size() && samples[end].target_serial == samples[first].target_serial) ++end;
    const bool flick = samples[first].target_serial != 0 && end - first >= 3 && end < samples.size() &&
                       samples[end].hits > samples[first].hits;
    if (flick) analyse_flicks(samples.subspan(first, end - first + 1), micro, stats, sums, efficiencies);
    first = end;
  }
  finish_flick_stats(stats, sums, efficiencies);
  return stats;
}

void finder_add_run(FinderState& f, FinderDrillKind kind, std::int64_t score, float run_quality,
                    const MotionStats& motion) {
  if (f.phase != FinderPhase::Running) return;
  const std::size_t n = f.runs.size();
  f.runs.push_back(FinderRun{.motion = motion,
                             .test = f.current_test,
                             .score = score,
                             .offset = finder_run_offset(n),
                             .quality = run_quality,
                             .kind = kind});
  f.clock = 0.0f;
  if (n + 1 >= kFinderRunCount) {
    // The series is over: what the last run was played at stays for the results to read.
    f.phase = FinderPhase::Results;
    return;
  }
  if (n + 1 == kFinderWarmups) correct_centre_after_warmups(f);
  f.run_index = n + 1;
  f.next_test = finder_test_pair(f, finder_run_offset(n + 1));
}

void finder_record_run(FinderState& f, FinderDrillKind kind, std::int64_t score, float run_quality,
                       std::span<const AimSample> samples) {
  if (f.phase != FinderPhase::Running) return;
  finder_add_run(f, kind, score, run_quality, analyse_finder_run(kind, run_quality, samples));
}

}  // namespace kavix
