#include "main/quit_save.h"

#include <cstdio>
#include <cstdlib>

#include "menu/drill_start.h"
#include "platform/quit_signals.h"

namespace kavix {

SaveError save_before_quit(App& app, QuitSave what, SaveClock::time_point (*clock)()) {
  // A second Ctrl+C meanwhile names the runs it would lose: those the file lacks and a run whose
  // end is still pending.
  note_quit_save_started(runs_not_in_file(*app.saver, app.settings) + (app.run_end ? 1 : 0));
  settle_run_end(app);
  if (what == QuitSave::Always) request_save(*app.saver, app.settings);
  const SaveError error = flush_saves(*app.saver, app.settings, quit_save_deadline(*app.saver, clock()));
  note_quit_save_over();
  return error;
}

int end_with_saves(MainWindow& mw) {
  App& app = mw.app;
  const SaveError error = save_before_quit(app, QuitSave::AskedFor);
  int code = mw.exit_code;
  if (const auto line = quit_save_line(*app.saver, app.settings, error)) {
    std::fprintf(stderr, "kavix: %s\n", line->c_str());
    if (runs_not_in_file(*app.saver, app.settings) > 0 && code == 0) code = 1;
  }
  if (error == SaveError::TimedOut) {
    std::fflush(stderr);
    std::_Exit(code);
  }
  return code;
}

}  // namespace kavix
