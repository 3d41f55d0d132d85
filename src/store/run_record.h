#pragma once
// One counted run of the player's history and its `run=` line in the settings file.
//
// The line is nine comma-separated parts: score, accuracy (four decimals), hits, misses,
// finish time, drill, rating (three decimals, -1.000 without one), skill, aim features. Old files
// wrote only the first five or more; missing trailing parts take their defaults, and drills
// stored under names they no longer have are read under their present names. The drill and the
// skill are read as drills.cfg reads a drill's (read_drill_name), so a run finds its drill again
// after a restart and a long text costs no more than a page shows. A damaged number costs only
// that number.
//
// This module neither sorts, caps nor removes records; the history is the settings' list.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/aim_features.h"

namespace kavix {

struct RunRecord {
  std::string drill;            // the drill's name when the run was played
  std::string skill;            // the drill's skill then; empty in old records
  std::int64_t score = 0;       // final score
  std::uint64_t when_unix = 0;  // finish time, seconds since 1970 (UTC)
  float accuracy = 0.0f;        // 0..1
  std::uint32_t hits = 0;       // kills
  std::uint32_t misses = 0;     // missed shots plus targets that left on their own
  float rating = -1.0f;         // run level on the rank scale; negative when the run has none
  AimFeatures features;         // NaN = missing
};

// Appends the value of one run line (without "run=" and without the line feed).
void append_run_line(std::string& out, const RunRecord& run);
std::string format_run_line(const RunRecord& run);
// Reads the value of a run line; none when it has fewer than five parts.
std::optional<RunRecord> parse_run_line(std::string_view value);

// The drill a stored name names: the name read as drills.cfg reads a drill's (read_drill_name:
// trimmed, cut as the drill's own name was), or the present name when that is an old one (exact
// match). Empty when nothing is left of it.
std::string current_drill_name(std::string_view stored);

}  // namespace kavix
