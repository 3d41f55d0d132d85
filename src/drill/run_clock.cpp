#include "drill/run_clock.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "drill/run_update.h"

namespace kavix {

RunSteps split_run_frame(float elapsed) {
  if (!std::isfinite(elapsed) || elapsed <= 0.0f) return {};
  elapsed = std::fmin(elapsed, kMaxCatchUp);
  // A hair of slack, so 100 ms is two pieces of 50 ms and not three of 33 ms.
  const float pieces = std::ceil(elapsed / kMaxRunStep - 0.0001f);
  const std::size_t count = static_cast<std::size_t>(std::fmax(pieces, 1.0f));
  return {count, elapsed / static_cast<float>(count)};
}

bool drill_catch_up(Drill& d, float elapsed, std::span<const InputSample> samples, BotAimState* bot,
                    const MoveKeys& move_keys, Settings& settings) {
  const RunSteps steps = split_run_frame(elapsed);
  if (steps.count == 1 && bot == nullptr) return drill_update(d, steps.step, samples, move_keys, settings);
  const float whole = steps.step * static_cast<float>(steps.count);
  std::vector<InputSample> piece;
  std::size_t next = 0;
  for (std::size_t k = 0; k < steps.count; ++k) {
    const bool last = k + 1 == steps.count;
    if (bot != nullptr) {
      piece = bot_aim(*bot, d, steps.step);
    } else {
      // This piece ends `before_end` seconds before the frame's end.
      const float before_end = whole - steps.step * static_cast<float>(k + 1);
      piece.clear();
      for (; next < samples.size(); ++next) {
        const float age = std::fmax(samples[next].age, 0.0f);  // NaN reads as 0
        if (!last && age < before_end) break;                 // it came in a later piece
        InputSample s = samples[next];
        s.age = std::fmax(age - before_end, 0.0f);
        piece.push_back(s);
      }
    }
    const std::span<const InputSample> later = bot != nullptr ? std::span<const InputSample>{} : samples.subspan(next);
    if (drill_update(d, steps.step, piece, move_keys, settings, later)) return true;
    if (d.phase == RunPhase::Finished) return false;
  }
  return false;
}

}  // namespace kavix
