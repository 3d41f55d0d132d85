/*
 * Gives a finished run's accuracy and builds its replay view from the recorded frames, targets and
 * clicks.
 */
#include "drill/run_end.h"

#include <cmath>

#include "drill/run_params.h"

namespace kavix {

float run_accuracy(const Drill& d) {
  if (d.def.mode == Mode::Track) {
    // Clock time past the run's length is not counted as played time.
    const float played = std::fmin(d.clock, run_params(d.def).time);
    return played > 0.0f ? d.on_target_time / played : 0.0f;
  }
  // The sum is taken in 64 bits, so two counters near 2^32 cannot wrap.
  const std::uint64_t shots = std::uint64_t{d.hits} + d.misses;
  return shots > 0 ? static_cast<float>(d.hits) / static_cast<float>(shots) : 0.0f;
}

void open_replay(Drill& d) {
  if (d.replay_frames.empty()) return;
  d.replay_view = build_replay_view(d.replay_frames, d.replay_targets, d.clicks);
}

}  // namespace kavix
