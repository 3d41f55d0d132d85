#pragma once
// The CSV export of the whole run history: kavix-runs.csv beside the settings file, with the
// header "when_unix,drill,skill,score,accuracy,hits,misses,rating" and one row per run, oldest
// first. Written whole in one atomic replace.
//
// Main thread only. This module shows nothing; the pages turn a failure into their toast.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "store/run_record.h"

namespace kavix {

// A player-typed text as one CSV field, safe to open in a spreadsheet: a text that starts with
// '=', '+', '-', '@', a tab or a carriage return gets a leading "'" so it is never run as a
// formula (a plain number such as "-5" stays as it is); then a field holding '"', ',', a carriage
// return or a line feed is quoted, with inner quotes doubled, so it stays one cell of one row.
std::string csv_field(std::string_view text);
// The whole file's text.
std::string format_runs_csv(std::span<const RunRecord> runs);
// Writes the file; answers its path, or none without a data folder or when writing failed.
std::optional<std::filesystem::path> export_runs_csv(std::span<const RunRecord> runs);

}  // namespace kavix
