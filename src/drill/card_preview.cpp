/*
 * Keeps one looping, bot-played drill run going for a preview slot. needs_rebuild decides when the
 * slot must start over. advance_card_preview then steps the seed, builds a silent, unrecorded run
 * with preview_settings and plays its countdown out. After that it splits each frame's time into
 * small fixed steps, each fed with the shots the bot aimer returns for that step.
 */
#include "drill/card_preview.h"

#include <algorithm>
#include <cmath>

#include "drill/run_params.h"
#include "drill/run_update.h"

namespace kavix {
namespace {

constexpr float kRestartBeforeEnd = 1.5f;  // s
constexpr float kMaxAdvance = 0.1f;        // s of preview per frame at most
constexpr float kStepsPerSecond = 240.0f;
constexpr int kMaxCountdownSteps = 2000;

bool needs_rebuild(const std::optional<CardPreview>& slot, const DrillDef& def) {
  if (!slot || slot->name != def.name) return true;
  const Drill& d = slot->drill;
  // Rebuilding once the clock passes the run's time minus 1.5 s restarts the loop before the run
  // ends. The time comes from run_params rather than the raw definition.
  return d.phase != RunPhase::Running || d.clock > run_params(d.def).time - kRestartBeforeEnd;
}

}  // namespace

std::uint64_t step_seed(std::uint64_t seed) { return seed * 0x5851f42d4c957f2dULL + 0x14057b7ef767814fULL; }

Settings preview_settings(const Settings& player) {
  Settings s = default_settings();
  s.xhair = player.xhair;
  s.look = player.look;
  s.game = player.game;
  s.crosshair = player.crosshair;
  s.fov = player.fov;
  s.game_fov = player.game_fov;
  s.fov_match = player.fov_match;
  s.sound = false;
  return s;
}

void advance_card_preview(std::optional<CardPreview>& slot, std::uint64_t& seed, const DrillDef& def,
                          const Settings& player, float dt) {
  const MoveKeys none = {0, 0, 0, 0};
  if (needs_rebuild(slot, def)) {
    seed = step_seed(seed);
    CardPreview p{.drill = drill_new(def, seed >> 11), .name = def.name, .settings = preview_settings(player), .bot = {}};
    p.drill.records = false;
    // The 2000-step cap of 1/60 s, about 33 s of countdown, bounds this loop even if the phase
    // never leaves Countdown.
    for (int i = 0; i < kMaxCountdownSteps && p.drill.phase == RunPhase::Countdown; ++i)
      drill_update(p.drill, 1.0f / 60.0f, {}, none, p.settings);
    slot = std::move(p);
  }
  // Example: dt = 0.5 is clamped to 0.1, so n = ceil(240 × 0.1) = 24 steps of about 0.0042 s. A
  // NaN, infinite or negative dt gives f = 0, which is still one step of 0 s.
  const float f = std::clamp(std::isfinite(dt) ? dt : 0.0f, 0.0f, kMaxAdvance);
  const int n = std::max(static_cast<int>(std::ceil(kStepsPerSecond * f)), 1);
  const float step = f / static_cast<float>(n);
  for (int i = 0; i < n; ++i) {
    const std::vector<InputSample> shots = bot_aim(slot->bot, slot->drill, step);
    drill_update(slot->drill, step, shots, none, slot->settings);
  }
}

}  // namespace kavix
