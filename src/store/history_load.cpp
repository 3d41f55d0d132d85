/*
 * Reads a history's run lines into runs, their index and the saver's copy, on the calling thread
 * or on a worker, and hands all three to the main thread's Settings and saver in adopt_history.
 */
#include "store/history_load.h"

#include "platform/huge_pages.h"

namespace kavix {

LoadedHistory read_history(const RunLines& lines) {
  LoadedHistory out;
  SplitLoad whole;
  const RunLines* source = &lines;
  if (!lines.whole_file.empty()) {
    whole = read_whole_file_of(lines);
    // Otherwise out.settings stays empty, and adopt_history keeps the settings already in use.
    if (whole.run_lines.settings_after_runs || whole.settings.file_notice) out.settings = std::move(whole.settings);
    source = &whole.run_lines;
  }
  Settings history;
  history.runs = read_run_lines(*source);
  run_index(history);  // built here, off the frame that takes it
  // The capacity covers the file's runs plus kSessionRuns more, so a session's new runs append
  // without reallocating. prepare_large_buffer gets the buffer before the copy fills it.
  out.saver_runs.reserve(large_buffer_capacity(history.runs.size() + kSessionRuns, sizeof(RunRecord)));
  prepare_large_buffer(out.saver_runs.data(), history.runs.size() * sizeof(RunRecord),
                       out.saver_runs.capacity() * sizeof(RunRecord));
  out.saver_runs.assign(history.runs.begin(), history.runs.end());
  out.runs = std::move(history.runs);
  out.index = std::move(history.run_index_cache);
  return out;
}

std::future<LoadedHistory> read_history_behind(RunLines lines) {
  // The lines are moved into the lambda, so the worker owns its input.
  return std::async(std::launch::async, [lines = std::move(lines)] { return read_history(lines); });
}

void adopt_history(Settings& settings, SettingsSaver& saver, LoadedHistory history) {
  if (history.settings) settings = std::move(*history.settings);
  settings.runs = std::move(history.runs);
  settings.run_index_cache = std::move(history.index);
  // Clearing this is what allows saves again.
  settings.history_pending = false;
  give_saver_history(saver, std::move(history.saver_runs));
}

}  // namespace kavix
