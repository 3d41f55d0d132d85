#pragma once
// Spawning: adds one target or decoy to a run, its place chosen by the drill's spawn shape, its
// timing by the mode (at once; after a react drill's random wait; grey first with a cue) and
// its starting motion state. Every random choice comes from the run generator in a fixed order:
//
//   grid      one step; the cell is a free cell picked by the whole 64-bit state
//   box, spider flick point
//             up to 30 candidates of two draws (x, y), the first far enough from the others
//             wins, else the farthest
//   line      the same with one draw (x) per candidate
//   ring      up to 30 candidates of one draw (angle)
//   timing    react with a cue: two draws (appear, arm); other react: one draw; else none
//   motion    a sign and four draws (goal x, goal y, next turn, angle), then a sign for
//             zigzag, a side and a draw for peek and jiggle
//
// Called by drill_new for the first targets and by the run whenever a target is killed, shot
// early, shot as a decoy or escapes. It does not remove anything and does not score.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "drill/run_state.h"

namespace kavix {

// drill_new spawns at most this many targets and as many decoys, whatever the definition says
// (the drills file allows 12 and 6).
inline constexpr std::uint64_t kMaxSpawnAtOnce = 64;

// Appends one target at the run's world time. previous_cell: the grid cell of the target being
// replaced; hub: its hub flag (false for fresh spawns and decoys). A grid without a free cell
// adds nothing (and the serial does not advance).
void spawn_target(Drill& d, bool decoy, std::optional<std::size_t> previous_cell, bool hub);

// Spawns the replacement of a removed real target: in a wave drill, the whole set once no real
// target is left (no cells, hub false), else nothing; without waves one target with the removed
// target's cell and hub flag.
void respawn_after(Drill& d, std::optional<std::size_t> cell, bool hub);

}  // namespace kavix
