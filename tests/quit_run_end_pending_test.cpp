// A quit that comes while a run's end still waits for its analyses (the results are up, the
// record has not joined the history yet): every way out of the program saves that run. The
// run-end worker is kept busy behind a gate while the run finishes, so its end is pending when
// the quit's save starts.
#include <gtest/gtest.h>

#include "drill_run_fixture.h"
#include "kavix_program.h"
#include "kit/widget_behaviour.h"
#include "main/main_window.h"
#include "main/quit_save.h"
#include "menu/app.h"
#include "menu/drill_start.h"
#include "menu/run_branch.h"
#include "run_end_gate.h"
#include "temp_data_folder.h"

using namespace kavix;

namespace {

struct QuitPath {
  const char* name;
  void (*save)(MainWindow& mw);
};

TEST(QuitWithARunEndPending, EveryWayOutSavesTheRun) {
  const QuitPath paths[] = {
      {"the Quit item", [](MainWindow& mw) { save_before_quit(mw.app, QuitSave::Always); }},
      // The window closed and a quit signal end the window loop, the display lost ends the
      // process from its call: all three save through this.
      {"the window closed, a quit signal, the display lost", [](MainWindow& mw) { end_with_saves(mw); }},
  };
  for (const QuitPath& path : paths) {
    SCOPED_TRACE(path.name);
    TempDataFolder data;
    MainWindow mw = main_window_new(app_new(), nullptr, std::nullopt, 3.0f);
    App& app = mw.app;
    ASSERT_TRUE(may_save(app.settings));
    app.settings.sound = false;
    app.drills = {kavix_test::drill_from("mode = click\nspawn = center\ntime = 1", "Short")};
    start_drill(app, 0);
    ASSERT_TRUE(app.drill);
    app.demo_aimer.emplace();
    kavix_test::RunEndGate gate(app);

    FrameInput in;
    in.view_size[0] = 1920;
    in.view_size[1] = 1080;
    in.dt = 1.0f / 60.0f;
    for (int i = 0; i < 600 && !(app.drill->phase == RunPhase::Finished && app.run_end); ++i) {
      DrawList dl;
      begin_widget_frame(app.anims);
      run_branch(app, dl, in);
    }
    ASSERT_TRUE(app.run_end) << "the run's end is not pending";
    ASSERT_TRUE(app.settings.runs.empty());

    gate.let_go();  // no frame comes between: only the quit can finish the end
    path.save(mw);
    EXPECT_FALSE(app.run_end);
    EXPECT_EQ(kavix_test::runs_of(data.cfg(), "Short"), 1) << kavix_test::read_all(data.cfg());
  }
}

}  // namespace
