#pragma once
// A player's history for the benchmarks: every run with all eleven aim features (the longest line
// the history can hold in practice), scores, ratings, accuracies and days all different.
#include <cstddef>
#include <cstdint>
#include <string>

#include "store/settings.h"

namespace kavix::bench {

// Run number i of a history, of the given drill and skill.
inline RunRecord history_run(std::size_t i, std::string drill, std::string skill) {
  RunRecord r;
  r.drill = std::move(drill);
  r.skill = std::move(skill);
  r.score = static_cast<std::int64_t>(1000 + i * 37 % 50000);
  r.when_unix = 1700000000 + i * 600;
  r.accuracy = static_cast<float>(i % 1000) / 1000.0f;
  r.hits = static_cast<std::uint32_t>(i % 90);
  r.misses = static_cast<std::uint32_t>(i % 13);
  r.rating = static_cast<float>(i % 899) / 100.0f;
  for (std::size_t f = 0; f < kAimFeatureCount; ++f)
    r.features.*kAimFeatureMembers[f] = static_cast<float>((i * 7919 + f * 104729) % 100000) / 37.0f - 300.0f;
  return r;
}

// Settings holding runs of six drills and skills.
inline Settings make_history(std::size_t runs) {
  static const char* const kDrills[] = {"Voduderu",       "Smooth Strafe", "Reactive Track",
                                        "Counter-Strafe", "Go / No-Go",    "Corner Flicks Extended"};
  static const char* const kSkills[] = {"Clicking", "Tracking",  "Switching",
                                        "Reaction", "Precision", "Movement"};
  Settings s;
  s.player_id = "00112233445566778899aabbccddeeff";
  s.runs.reserve(runs);
  for (std::size_t i = 0; i < runs; ++i) s.runs.push_back(history_run(i, kDrills[i % 6], kSkills[i % 6]));
  return s;
}

}  // namespace kavix::bench
