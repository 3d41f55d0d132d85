// One quit waits for the settings file at most kQuitSaveSeconds, once. When one way out follows
// another (the Quit item's save, then the window loop's end; the loop's end, then the display
// lost), the later one waits only until the instant the first one set, and a write stuck in the
// kernel (a frozen file system) is never waited out twice.
//
// The stuck write is played by the saver's own flag (a write under way that never ends); the
// quit's clock is the test's. The quit began an hour ago, so its bound is spent; when the second
// way out comes, the clock reads an hour ahead, so a bound taken afresh from it would hold that
// way out for an hour instead of ending it at once.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <optional>

#include "main/main_window.h"
#include "main/quit_save.h"
#include "menu/app.h"
#include "store/settings_saver.h"
#include "temp_data_folder.h"
#include "wait_until.h"

using namespace kavix;

namespace {

SaveClock::time_point g_now;  // the quit's clock
SaveClock::time_point test_clock() { return g_now; }

void let_go(SettingsSaver& saver) {
  {
    std::lock_guard lock(saver.mutex);
    saver.writing = false;
  }
  saver.idle.notify_all();
}

struct QuitCase {
  const char* name;
  QuitSave first;  // the first way out's save; the window loop's end (AskedFor) follows
};

TEST(QuitSave, OneQuitWaitsForAStuckWriteUntilOneDeadline) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const QuitCase cases[] = {
      {"the Quit item, then the loop's end", QuitSave::Always},
      {"the loop's end, then the display lost", QuitSave::AskedFor},
  };
  for (const QuitCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDataFolder data;
    MainWindow mw = main_window_new(app_new(), nullptr, std::nullopt, 3.0f);
    App& app = mw.app;
    ASSERT_TRUE(may_save(app.settings));
    SettingsSaver& saver = *app.saver;
    {
      std::lock_guard lock(saver.mutex);
      saver.writing = true;  // a write stuck in the kernel
    }
    RunRecord run;
    run.drill = "Short";
    run.skill = "Clicking";
    app.settings.runs.push_back(run);
    request_save(saver, app.settings);  // the run's save waits behind the stuck write

    g_now = SaveClock::now() - std::chrono::hours(1);
    EXPECT_EQ(save_before_quit(app, c.first, test_clock), SaveError::TimedOut);
    g_now = SaveClock::now() + std::chrono::hours(1);
    std::future<SaveError> second =
        std::async(std::launch::async, [&] { return save_before_quit(app, QuitSave::AskedFor, test_clock); });
    const bool at_once =
        kavix_test::wait_until([&] { return second.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    if (!at_once) let_go(saver);  // so that the waiting way out returns
    EXPECT_TRUE(at_once) << "the second way out waited for the stuck write again";
    EXPECT_EQ(second.get(), SaveError::TimedOut);
    EXPECT_EQ(what_file_lacks(saver), (Unsaved{1, true}));
    // Ending the program then waits no more: it names the run at once and ends.
    EXPECT_EXIT(end_with_saves(mw), testing::ExitedWithCode(1),
                "kavix: couldn't save the settings: the disk didn't finish writing in time; 1 run was not saved");
    let_go(saver);
  }
}

}  // namespace
