/*
 * Builds a new run from a definition and seed and reads the results tab from the environment. It
 * also gives a target's radius from the run's parameters at its current world time.
 */
#include "drill/run_state.h"

#include <algorithm>
#include <cstdlib>

#include "base/numbers.h"
#include "drill/run_geometry.h"
#include "drill/run_params.h"
#include "drill/target_spawn.h"

namespace kavix {

std::size_t results_tab_from_env() {
  const char* v = std::getenv("KAVIX_TAB");
  if (v == nullptr) return 0;
  const std::optional<std::uint64_t> n = parse_u64(v);
  if (!n) return 0;
  // Numbers above 2 are held at 2, so any larger value opens the last tab.
  return static_cast<std::size_t>(std::min<std::uint64_t>(*n, 2));
}

Drill drill_new(const DrillDef& def, std::uint64_t seed) {
  Drill d;
  d.results_tab = results_tab_from_env();
  d.def = def;
  d.yaw = 0.0f;
  d.pitch = start_pitch(run_params(def));
  // Setting the low bit keeps the generator state odd, so it is never 0 whatever the seed.
  d.rng = seed | 1u;
  // Each kind is capped at kMaxSpawnAtOnce, and room for both counts is reserved before spawning.
  const std::uint64_t real = std::min<std::uint64_t>(def.targets, kMaxSpawnAtOnce);
  const std::uint64_t decoys = std::min<std::uint64_t>(def.decoys, kMaxSpawnAtOnce);
  d.targets.reserve(static_cast<std::size_t>(real + decoys));
  for (std::uint64_t i = 0; i < real; ++i) spawn_target(d, false, std::nullopt, false);
  for (std::uint64_t i = 0; i < decoys; ++i) spawn_target(d, true, std::nullopt, false);
  return d;
}

float target_radius(const Drill& d, const Target& t) {
  const RunParams p = run_params(d.def);
  return target_radius(p, d.world_time, t);
}

}  // namespace kavix
