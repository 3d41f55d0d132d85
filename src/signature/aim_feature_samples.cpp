// The replay's frames as the aim features read them: one FeatureSample per frame, with the
// tracked target (the first snapshot of the frame whose grey flag is clear) in tracking drills.
//
// A frame whose snapshot range runs past the target list uses only the snapshots that exist.
#include <algorithm>

#include "signature/run_analysis.h"

namespace kavix {

void replay_feature_samples(const std::vector<ReplayFrame>& frames, const std::vector<ReplayTarget>& targets,
                            bool tracking, std::vector<FeatureSample>& samples) {
  samples.clear();
  samples.reserve(frames.size());
  for (const ReplayFrame& frame : frames) {
    FeatureSample s;
    s.time = frame.time;
    s.aim_x = frame.yaw;
    s.aim_y = frame.pitch;
    if (tracking) {
      const std::size_t first = std::min<std::size_t>(frame.first_target, targets.size());
      const std::size_t end = std::min<std::size_t>(first + frame.target_count, targets.size());
      for (std::size_t t = first; t < end; ++t) {
        if (targets[t].grey != 0) continue;
        s.has_target = 1;
        s.target_x = targets[t].yaw;
        s.target_y = targets[t].pitch;
        s.target_radius = targets[t].radius;
        break;
      }
    }
    samples.push_back(s);
  }
}

}  // namespace kavix
