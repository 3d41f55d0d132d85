#pragma once
// The run generator: the one source of every random choice of a run (and of the simulated
// aimer, which keeps a generator of its own). A xorshift64 with shifts 13, 7 and 17 over a
// 64-bit state; the same state always yields the same draws, so a seed replays a run.
//
// Every caller draws in a fixed order; changing the order or the number of draws anywhere
// changes every later run of every seed. The state must never be 0 (it would stay 0): runs
// start from seed | 1.
#include <cstdint>

namespace kavix {

// Advances the state one step and returns the new state.
constexpr std::uint64_t draw_state(std::uint64_t& state) {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

// A uniform number in [0, 1): the top 24 bits of one step times 2^-24.
constexpr float draw_uniform(std::uint64_t& state) {
  return static_cast<float>(draw_state(state) >> 40) * (1.0f / 16777216.0f);
}

// A sign from one step's lowest bit: 1 gives -1, 0 gives +1.
constexpr float draw_sign(std::uint64_t& state) { return (draw_state(state) & 1u) != 0 ? -1.0f : 1.0f; }

}  // namespace kavix
