/*
 * Finds or creates a named spring and advances it one frame; animate and animate_from differ only
 * in the value a new spring starts at.
 */
#include "kit/anim_store.h"

#include <cmath>
#include <cstdint>

#include "base/numbers.h"

namespace kavix {
namespace {

constexpr float kMaxStep = 0.008f;  // seconds; the longest integration sub-step

Spring& find_or_insert(AnimStore& store, std::string_view id, float initial, float stiffness, float damping) {
  auto it = store.springs.find(id);
  if (it == store.springs.end()) {
    // A new spring starts with zero velocity. An existing one keeps the stiffness and damping it
    // was created with and ignores the ones passed.
    it = store.springs.emplace(std::string(id), Spring{initial, initial, 0.0f, stiffness, damping}).first;
  }
  return it->second;
}

float step_spring(Spring& s, float target, float dt) {
  s.target = target;
  // dt is cut into equal sub-steps of at most kMaxStep: dt 0.02 gives ceil(2.5) = 3 steps of about
  // 6.7 ms. A dt of zero or below still runs a single step of length dt, so zero leaves the spring
  // unchanged.
  const std::int32_t n = saturate_cast<std::int32_t>(std::ceil(dt / kMaxStep));
  const std::int32_t steps = n >= 2 ? n : 1;
  const float h = dt / static_cast<float>(steps);
  float x = s.value;
  float v = s.velocity;
  for (std::int32_t i = 0; i < steps; ++i) {
    const float a = s.stiffness * (target - x) - s.damping * v;
    // Velocity is updated first, and the new velocity is what moves the position.
    v = v + a * h;
    x = x + v * h;
  }
  s.value = x;
  s.velocity = v;
  return x;
}

}  // namespace

float animate(AnimStore& store, std::string_view id, float target, float dt, float stiffness, float damping) {
  return step_spring(find_or_insert(store, id, target, stiffness, damping), target, dt);
}

float animate_from(AnimStore& store, std::string_view id, float initial, float target, float dt, float stiffness,
                   float damping) {
  return step_spring(find_or_insert(store, id, initial, stiffness, damping), target, dt);
}

void anim_forget_prefix(AnimStore& store, std::string_view prefix) {
  std::erase_if(store.springs, [prefix](const auto& entry) { return entry.first.starts_with(prefix); });
}

}  // namespace kavix
