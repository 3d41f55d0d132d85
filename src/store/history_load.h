#pragma once
// The run history read behind the first frames. A split load (store/settings_file.h) gives the
// settings at once and leaves the run lines; a worker reads them, indexes them and makes the
// saver's copy of them; the main thread then takes all three in one step.
//
//   start-up    load_settings_deferring_runs; the run lines are kept
//   frames      the settings are used without their runs; nothing is saved (history_pending);
//               once the first frame is out, read_history_behind(run lines): a worker
//   hand-over   adopt_history: the runs, their index and the saver's copy in place; saves allowed
//
// A load that cannot wait (tests, demo scenes, tools) reads the lines on the spot: read_history.
#include <future>
#include <optional>
#include <vector>

#include "store/run_index.h"
#include "store/run_record.h"
#include "store/settings_file.h"
#include "store/settings_saver.h"

namespace kavix {

struct LoadedHistory {
  std::vector<RunRecord> runs;        // the history, oldest first
  RunIndexCache index;                // built over runs
  std::vector<RunRecord> saver_runs;  // the saver's copy of runs, with room for a session's more
  // When only the file's start was read at first and the whole file says more: its settings, which
  // replace the start's (a settings line after the runs, or a file set aside with its notice).
  std::optional<Settings> settings;
};

// Reads the run lines into a history with its index and the saver's copy. Any thread.
LoadedHistory read_history(const RunLines& lines);
// The same on a worker of its own.
std::future<LoadedHistory> read_history_behind(RunLines lines);
// Gives the settings their runs and index (the whole file's settings first, when it has them), and
// the saver its copy and the count the file holds; clears history_pending. Main thread, before
// any save was asked for.
void adopt_history(Settings& settings, SettingsSaver& saver, LoadedHistory history);

}  // namespace kavix
