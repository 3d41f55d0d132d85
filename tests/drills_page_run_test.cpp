// The Drills page in the real program on a virtual X server of the test's own, driven by xdotool:
// typing filters the cards, the arrow keys move the selection, Enter plays the selected drill. The
// drills are 5 s long, so the run plays to its end and shows up in the settings file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "kavix_program.h"
#include "menu/menu_layout.h"
#include "menu/pages/play_page.h"
#include "platform/files.h"
#include "private_xvfb.h"
#include "temp_data_folder.h"

using kavix_test::wait_until;

TEST(DrillsPageRun, TypingFiltersArrowsMoveAndEnterPlays) {
  kavix_test::PrivateXvfb server(kavix_test::kProgramScreen);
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
  const kavix_test::ProgramView view;
  const std::filesystem::path scratch = data.folder() / "pixels.rgb";
  auto mean = [&](const kavix::Rect& logical) {
    return kavix_test::screen_mean(server.display(), view.on_screen(logical), scratch);
  };

  // The fullscreen window's pages start 40 px below the top of the content column. The Play page
  // is up while its first Up next card shows the warm light of its targets.
  const kavix::ContentColumn column = kavix::content_column(view.w);
  const kavix::PlayLayout play = kavix::play_page_layout(column.x, 40, column.w, view.h);
  auto on_play_page = [&] {
    const auto rgb = mean({play.cards[0].x + 16, play.cards[0].y + 12, play.cards[0].w - 32, 60});
    return rgb[0] - rgb[2] >= 20;
  };
  // The Drills page is up when the filter chips' selected "All" shows its off-white highlight left
  // of its label.
  auto on_drills_page = [&] { return mean({column.x + 8, 40 + 112 + 18, 1, 1})[0] > 200; };
  // The first row of cards: two columns beside the selected drill's panel. A selected card wears an
  // accent ring 3 px outside its edge.
  const float panel = std::clamp(0.3f * column.w, 360.0f, 460.0f);
  const float list_w = column.w - panel - 24;
  ASSERT_EQ(std::floor((list_w + 16) / 266), 2) << "the view holds two columns of cards";
  const float card_w = (list_w - 16) / 2, row_y = 40 + 150 + 52;
  auto ring_at = [&](int card_column) {
    const auto rgb = mean({column.x + static_cast<float>(card_column) * (card_w + 16) - 3, row_y + 100, 2, 80});
    return rgb[0] - rgb[2] >= 60;
  };

  // A click on the Play page's "All 6 drills" link (its text ends 22 px inside the content column,
  // on the Up next header's baseline) opens the Drills page, once the intro has handed over.
  ASSERT_TRUE(wait_until([&] { return on_play_page() || !program.running(); }) && program.running())
      << "the Play page never showed; " << program.end_text();
  const std::string lx = std::to_string(view.px(column.x + column.w - 27));
  const std::string ly = std::to_string(view.px(play.header_baseline - 6));
  ASSERT_TRUE(kavix_test::repeat_until(
      [&] {
        if (on_play_page()) xdotool({"mousemove", lx, ly, "click", "1"});
      },
      on_drills_page))
      << "the link did not open the Drills page";

  // "tracking" leaves D2 and D4 with D2 selected; Right selects D4, which the ring shows before
  // Enter plays it (a frame takes Enter before it moves the selection).
  ASSERT_TRUE(wait_until([&] { return ring_at(0) && !ring_at(1); })) << "no first card selected";
  xdotool({"type", "--delay", "30", "tracking"});
  xdotool({"key", "Right"});
  ASSERT_TRUE(wait_until([&] { return ring_at(1) && !ring_at(0); })) << "Right did not select the second card";
  xdotool({"key", "Return"});
  ASSERT_TRUE(wait_until([&] { return !kavix_test::run_drills(data.cfg()).empty(); }, kavix_test::kRunPatience))
      << kavix_test::read_all(data.cfg()) << program.end_text();
  EXPECT_EQ(kavix_test::run_drills(data.cfg()), std::vector<std::string>{"D4"});
}
