// The Play page in the real program on a virtual X server of the test's own, driven by xdotool as
// a player would: Enter starts today's drill, Escape comes back to Play, a click on an Up next
// card starts that drill. Short drills (5 s) play to their end, so each run shows up as a run line
// in the settings file, which is how the test sees which drill was played.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "kavix_program.h"
#include "menu/drill_start.h"
#include "menu/menu_layout.h"
#include "menu/pages/play_page.h"
#include "platform/files.h"
#include "private_xvfb.h"
#include "store/run_queries.h"
#include "temp_data_folder.h"

namespace {

using namespace std::chrono_literals;
using kavix_test::Program;
using kavix_test::read_all;
using kavix_test::repeat_until;
using kavix_test::runs_of;

constexpr int kDrills = 6;

}  // namespace

TEST(PlayPageRun, EnterPlaysTodaysDrillEscapeComesBackAndACardPlaysItsDrill) {
  kavix_test::PrivateXvfb server("1920x1080x24");
  if (server.display().empty()) GTEST_SKIP() << "Xvfb could not be started";
  TempDataFolder data;
  std::string drills;
  for (int i = 0; i < kDrills; ++i) drills += "[Short " + std::to_string(i) + "]\ntime = 5\n";
  ASSERT_TRUE(kavix::ensure_folder(data.folder(), kavix::FileAccess::Normal));
  ASSERT_TRUE(kavix::write_file_atomic(data.folder() / "drills.cfg", drills));

  const std::size_t today = kavix::daily_drill_index_on(kavix::today_utc_day(), kDrills);
  const std::string today_name = "Short " + std::to_string(today);
  const std::size_t first_card = kavix::up_next_indices(today, 0, kDrills, 4)[0];
  const std::string card_name = "Short " + std::to_string(first_card);

  Program program(server.display(), data.folder().parent_path());
  ASSERT_TRUE(program.started());
  auto xdotool = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return kavix_test::run_on_display(server.display(), args);
  };
  // The window shows once the program has started. xdotool's own --sync wait gives up (exit 1) when a
  // window of the starting program goes away while it looks, so the test asks again until it is found.
  ASSERT_TRUE(
      repeat_until([] {}, [&] { return xdotool({"search", "--onlyvisible", "--name", "^Kavix$"}) == 0; }, 120s));

  // Enter (repeated until the intro has handed over) plays today's drill to its end.
  ASSERT_TRUE(repeat_until([&] { xdotool({"key", "Return"}); }, [&] { return runs_of(data.cfg(), today_name) > 0; },
                           120s))
      << read_all(data.cfg());

  // Escape leaves the results for the Play page, where the first Up next card stands. The
  // fullscreen window on a 1080-line screen draws at scale 1, the page 40 px below the top of the
  // content column.
  xdotool({"key", "Escape"});
  const kavix::ContentColumn column = kavix::content_column(1920);
  const kavix::PlayLayout layout = kavix::play_page_layout(column.x, 40, column.w, 1080);
  const kavix::Rect card = layout.cards[0];
  const std::string cx = std::to_string(static_cast<int>(card.x + card.w / 2));
  const std::string cy = std::to_string(static_cast<int>(card.y + card.h / 2));
  ASSERT_TRUE(repeat_until([&] { xdotool({"mousemove", cx, cy, "click", "1"}); },
                           [&] { return runs_of(data.cfg(), card_name) > 0; }, 120s))
      << read_all(data.cfg());
  // Today's drill was played once only: the Escape did not replay it.
  EXPECT_EQ(runs_of(data.cfg(), today_name), 1);
}
