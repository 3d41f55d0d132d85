// The Play page in the real program on a virtual X server of the test's own, driven by xdotool as
// a player would: Enter starts today's drill, Escape comes back to Play, a click on an Up next
// card starts that drill. Short drills (5 s) play to their end, so each run shows up as a run line
// in the settings file, which is how the test sees which drill was played.
#include <gtest/gtest.h>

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

using kavix_test::Program;
using kavix_test::read_all;
using kavix_test::repeat_until;
using kavix_test::runs_of;
using kavix_test::wait_until;

constexpr int kDrills = 6;

}  // namespace

TEST(PlayPageRun, EnterPlaysTodaysDrillEscapeComesBackAndACardPlaysItsDrill) {
  kavix_test::PrivateXvfb server(kavix_test::kProgramScreen);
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

  // The fullscreen window's page starts 40 px below the top of the content column. The Play page
  // is up while the first Up next card shows its art: the warm light of its targets over the top
  // of the card, where a drill's room and the results are grey.
  const kavix_test::ProgramView view;
  const kavix::ContentColumn column = kavix::content_column(view.w);
  const kavix::PlayLayout layout = kavix::play_page_layout(column.x, 40, column.w, view.h);
  const kavix::Rect card = layout.cards[0];
  const kavix::Rect art = view.on_screen({card.x + 16, card.y + 12, card.w - 32, 60});
  const std::filesystem::path scratch = data.folder() / "pixels.rgb";
  auto on_play_page = [&] {
    const auto rgb = kavix_test::screen_mean(server.display(), art, scratch);
    return rgb[0] - rgb[2] >= 20;
  };
  // Pressed while the page still shows (the intro takes keys until it hands over); a press that
  // lands once the drill has started is ignored by it.
  auto enter_on_play_page = [&] {
    if (on_play_page()) xdotool({"key", "Return"});
  };
  const std::string cx = std::to_string(view.px(card.x + card.w / 2));
  const std::string cy = std::to_string(view.px(card.y + card.h / 2));
  auto click_card_on_play_page = [&] {
    if (on_play_page()) xdotool({"mousemove", cx, cy, "click", "1"});
  };

  // Enter plays today's drill to its end.
  ASSERT_TRUE(wait_until([&] { return on_play_page() || !program.running(); }) && program.running())
      << "the Play page never showed; " << program.end_text();
  ASSERT_TRUE(repeat_until(enter_on_play_page, [&] { return !on_play_page(); })) << "Enter started no drill";
  ASSERT_TRUE(wait_until([&] { return runs_of(data.cfg(), today_name) > 0; }, kavix_test::kRunPatience))
      << read_all(data.cfg()) << program.end_text();

  // Escape leaves the results for the Play page, where a click on the first Up next card plays it.
  xdotool({"key", "Escape"});
  ASSERT_TRUE(wait_until([&] { return on_play_page() || !program.running(); }) && program.running())
      << "Escape did not come back to the Play page; " << program.end_text();
  ASSERT_TRUE(repeat_until(click_card_on_play_page, [&] { return !on_play_page(); })) << "the card started no drill";
  ASSERT_TRUE(wait_until([&] { return runs_of(data.cfg(), card_name) > 0; }, kavix_test::kRunPatience))
      << read_all(data.cfg()) << program.end_text();
  // Today's drill was played once only: the Escape did not replay it.
  EXPECT_EQ(runs_of(data.cfg(), today_name), 1);
}
