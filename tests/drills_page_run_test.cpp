// The Drills page in the real program on a virtual X server of the test's own, driven by xdotool:
// typing filters the cards, the arrow keys move the selection, Enter plays the selected drill. The
// drills are 5 s long, so the run plays to its end and shows up in the settings file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "kavix_program.h"
#include "menu/menu_layout.h"
#include "menu/pages/play_page.h"
#include "platform/files.h"
#include "private_xvfb.h"
#include "temp_data_folder.h"

using namespace std::chrono_literals;

TEST(DrillsPageRun, TypingFiltersArrowsMoveAndEnterPlays) {
  kavix_test::PrivateXvfb server("1920x1080x24");
  if (server.display().empty()) GTEST_SKIP() << "Xvfb could not be started";
  TempDataFolder data;
  const char* skills[] = {"Clicking", "Clicking", "Tracking", "Reaction", "Tracking", "Clicking"};
  std::string drills;
  for (int i = 0; i < 6; ++i) drills += "[D" + std::to_string(i) + "]\nskill = " + skills[i] + "\ntime = 5\n";
  ASSERT_TRUE(kavix::ensure_folder(data.folder(), kavix::FileAccess::Normal));
  ASSERT_TRUE(kavix::write_file_atomic(data.folder() / "drills.cfg", drills));

  kavix_test::Program program(server.display(), data.folder().parent_path());
  ASSERT_TRUE(program.started());
  auto xdotool = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return kavix_test::run_on_display(server.display(), args);
  };
  // The window shows once the program has started. xdotool's own --sync wait gives up (exit 1) when a
  // window of the starting program goes away while it looks, so the test asks again until it is found.
  ASSERT_TRUE(kavix_test::repeat_until(
      [] {}, [&] { return xdotool({"search", "--onlyvisible", "--name", "^Kavix$"}) == 0; }, 120s));

  // A click on the Play page's "All 6 drills" link (its text ends 22 px inside the content
  // column, on the Up next header's baseline) opens the Drills page once the intro hands over; the
  // window fills the 1080-line screen, so logical and screen pixels agree. The page is there when
  // the filter chips' selected "All" shows its off-white highlight left of its label.
  const kavix::ContentColumn column = kavix::content_column(1920);
  const kavix::PlayLayout layout = kavix::play_page_layout(column.x, 40, column.w, 1080);
  const std::string lx = std::to_string(static_cast<int>(column.x + column.w - 27));
  const std::string ly = std::to_string(static_cast<int>(layout.header_baseline - 6));
  const int chip_x = static_cast<int>(column.x) + 8, chip_y = 40 + 112 + 18;
  const std::filesystem::path scratch = data.folder() / "pixel.rgb";
  ASSERT_TRUE(kavix_test::repeat_until(
      [&] { xdotool({"mousemove", lx, ly, "click", "1"}); },
      [&] { return kavix_test::screen_pixel(server.display(), chip_x, chip_y, scratch)[0] > 200; }, 120s));

  // "tracking" leaves D2 and D4 with D2 selected; Right selects D4; Enter plays it. One step a
  // frame: Enter is taken before the page moves the selection, so the steps are apart.
  xdotool({"type", "--delay", "30", "tracking"});
  std::this_thread::sleep_for(1500ms);
  xdotool({"key", "Right"});
  std::this_thread::sleep_for(1500ms);
  xdotool({"key", "Return"});
  ASSERT_TRUE(kavix_test::repeat_until([] {}, [&] { return !kavix_test::run_drills(data.cfg()).empty(); }, 120s))
      << kavix_test::read_all(data.cfg());
  EXPECT_EQ(kavix_test::run_drills(data.cfg()), std::vector<std::string>{"D4"});
}
