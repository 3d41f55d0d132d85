#pragma once
// The points of a run: penalties, the speed bonus of a kill, the decoy and early-shot
// penalties and the tracking score.
//
// Scores are signed 64-bit and saturate at their limits instead of wrapping (the point values
// of a drill are unbounded in the drills file); tracking points are a float kept finite.
// Penalties never take a score below 0. Pure functions.
#include <cstdint>

namespace kavix {

// max(score + points, 0), saturating: a miss, an escape, a shot while moving, a decoy or early shot.
std::int64_t add_penalty(std::int64_t score, std::int64_t points);

// The speed bonus of a kill after `seconds`: the full bonus up to 0.25 s, falling linearly to
// 0 at 1 s; truncated toward zero, within [0, bonus]; NaN gives 0.
std::int64_t speed_bonus(std::int64_t bonus, float seconds);

// A decoy hit: 2 x min(miss, 0) - hit / 2 (integer division toward zero).
std::int64_t decoy_penalty(std::int64_t hit, std::int64_t miss);
// An early shot at a grey target: 2 x min(miss, 0).
std::int64_t early_penalty(std::int64_t miss);

// total + points, held at the largest finite float instead of overflowing.
float add_points(float total, float points);

// trunc(track_points) plus hits x hit when tracked targets can die.
std::int64_t tracking_score(float track_points, std::uint32_t hits, std::int64_t hit, bool kills_count);

// n + 1, held at the largest count.
std::uint32_t saturating_increment(std::uint32_t n);

}  // namespace kavix
