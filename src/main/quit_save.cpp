/*
 * Brings the settings file up to date before the program ends, and keeps the quit signals aware of
 * what ending at once would lose. keep_quit_signals_told points the saver's unsaved report at the
 * quit signals and tells it the run count. save_before_quit does that first, settles a pending run
 * end, and flushes within the quit's deadline. end_with_saves turns the outcome into a stderr line
 * and an exit code.
 */
#include "main/quit_save.h"

#include <cstdio>
#include <cstdlib>

#include "menu/drill_start.h"
#include "platform/quit_signals.h"

namespace kavix {
namespace {

void tell_quit_signals(Unsaved unsaved) { note_unsaved(unsaved.runs, unsaved.changes); }

}  // namespace

void keep_quit_signals_told(App& app) {
  if (!app.saver) return;
  // The comparison hooks the saver up once; later frames only refresh the run count.
  if (app.saver->tell_unsaved != tell_quit_signals) tell_unsaved_to(*app.saver, tell_quit_signals);
  // A pending run end counts as one more run: with 30 stored runs and run_end set, the saver is
  // told 31.
  note_finished_runs(*app.saver, app.settings.runs.size() + (app.run_end ? 1 : 0));
}

SaveError save_before_quit(App& app, QuitSave what, SaveClock::time_point (*clock)()) {
  keep_quit_signals_told(app);
  settle_run_end(app);
  if (what == QuitSave::Always) request_whole_save(*app.saver, app.settings);
  return flush_saves(*app.saver, app.settings, quit_save_deadline(*app.saver, clock()));
}

int end_with_saves(MainWindow& mw) {
  App& app = mw.app;
  const SaveError error = save_before_quit(app, QuitSave::AskedFor);
  int code = mw.exit_code;
  if (const auto line = quit_save_line(*app.saver, app.settings, error)) {
    std::fprintf(stderr, "kavix: %s\n", line->c_str());
    // A clean exit becomes 1 only when runs are missing from the file; other lost saves keep the
    // window's code.
    if (runs_not_in_file(*app.saver, app.settings) > 0 && code == 0) code = 1;
  }
  note_quit_save_over();
  // stderr is flushed by hand because _Exit skips the flushing that returning to main would bring.
  if (error == SaveError::TimedOut) {
    std::fflush(stderr);
    std::_Exit(code);
  }
  return code;
}

}  // namespace kavix
