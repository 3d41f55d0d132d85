// The game's window leaving fullscreen with F11, in the real program on an X server of the test's
// own with no window manager, where the program places and sizes its window itself: windowed, it
// is 1600 x 900 where the screen holds that, else each side no longer than the screen's, centred,
// all of it on the screen; F11 again covers the screen.
//
// When the window has changed is read off the screen: F11 is followed by Ctrl+1 or Ctrl+2, and the
// frame that draws that page's sidebar item lit comes after the frame that took F11 and moved the
// window. So once the item shows lit where the window should now be, the window is where it goes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "kavix_program.h"
#include "main/main_window.h"
#include "menu/menu_layout.h"
#include "platform/spawn.h"
#include "private_xvfb.h"
#include "temp_data_folder.h"

namespace {

using kavix_test::wait_until;

struct Placement {
  int x = 0, y = 0, w = 0, h = 0;  // the window's inner area on the screen, pixels
  bool operator==(const Placement&) const = default;
};

void PrintTo(const Placement& p, std::ostream* out) {
  *out << p.w << "x" << p.h << (p.x < 0 ? "" : "+") << p.x << (p.y < 0 ? "" : "+") << p.y;
}

struct FitCase {
  const char* name;
  const char* screen;  // Xvfb's "WxHxDepth"
  Placement full;      // the screen
  Placement windowed;  // where F11 puts the window
};

void PrintTo(const FitCase& c, std::ostream* out) { *out << c.name; }

// The game window's place on the screen as xwininfo reads it; none while there is no such window.
std::optional<Placement> game_window(const std::string& display) {
  const auto out = kavix::read_program_output(
      {.program = "env", .args = {"DISPLAY=" + display, "xwininfo", "-name", "Kavix"}}, 1 << 16);
  if (!out) return std::nullopt;
  const auto field = [&](const std::string& label) -> std::optional<int> {
    const std::size_t at = out->find(label);
    if (at == std::string::npos) return std::nullopt;
    return std::stoi(out->substr(at + label.size()));
  };
  const auto x = field("Absolute upper-left X:"), y = field("Absolute upper-left Y:");
  const auto w = field("Width:"), h = field("Height:");
  if (!x || !y || !w || !h) return std::nullopt;
  return Placement{*x, *y, *w, *h};
}

class WindowFitRun : public testing::TestWithParam<FitCase> {};

TEST_P(WindowFitRun, F11LeavesFullscreenForAWindowOnTheScreenAndComesBack) {
  const FitCase& c = GetParam();
  kavix_test::PrivateXvfb server(c.screen);
  if (server.display().empty()) GTEST_SKIP() << "Xvfb could not be started";
  TempDataFolder data;
  kavix_test::Program program(server.display(), data.folder().parent_path());
  ASSERT_TRUE(program.started());
  auto xdotool = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return kavix_test::run_on_display(server.display(), args);
  };
  const std::filesystem::path scratch = data.folder().parent_path() / "pixels.rgb";
  // The sidebar item of page `item` is lit when its accent bar (3 x 20 logical px at its left
  // edge, 13 px below its top) shows orange, in a window placed at `p`.
  auto lit = [&](const Placement& p, std::size_t item) {
    const float scale = kavix::ui_scale_for_height(p.h);
    const kavix::Rect r = kavix::page_item_rect(item);
    const kavix::Rect bar{static_cast<float>(p.x + std::lround((r.x + 1.5f) * scale)),
                          static_cast<float>(p.y + std::lround((r.y + 17) * scale)), 1,
                          static_cast<float>(std::lround(12 * scale))};
    const auto rgb = kavix_test::screen_mean(server.display(), bar, scratch);
    return rgb[0] - rgb[2] >= 60;
  };

  // Fullscreen at first; Ctrl+2, repeated until the intro has handed over, lights Drills.
  ASSERT_TRUE(wait_until([&] { return game_window(server.display()) == c.full || !program.running(); }) &&
              program.running())
      << "no fullscreen window; " << program.end_text();
  ASSERT_TRUE(kavix_test::repeat_until([&] { xdotool({"key", "ctrl+2"}); }, [&] { return lit(c.full, 1); }))
      << "the Drills page never showed; " << program.end_text();

  xdotool({"key", "F11"});
  xdotool({"key", "ctrl+1"});
  EXPECT_TRUE(wait_until([&] { return lit(c.windowed, 0); }))
      << "Play never lit in the window where it should be; the window is at "
      << testing::PrintToString(game_window(server.display()));
  EXPECT_EQ(game_window(server.display()), c.windowed);

  xdotool({"key", "F11"});
  xdotool({"key", "ctrl+2"});
  EXPECT_TRUE(wait_until([&] { return lit(c.full, 1); })) << "Drills never lit on the whole screen";
  EXPECT_EQ(game_window(server.display()), c.full);
  EXPECT_TRUE(program.running()) << program.end_text();
}

// 1600 x 900 fits 1920 x 1080; a 1280 x 720 screen holds less each way, a 1920 x 800 one less
// height only.
INSTANTIATE_TEST_SUITE_P(
    Screens, WindowFitRun,
    testing::Values(FitCase{"Screen1280x720", "1280x720x24", {0, 0, 1280, 720}, {0, 0, 1280, 720}},
                    FitCase{"Screen1920x800", "1920x800x24", {0, 0, 1920, 800}, {160, 0, 1600, 800}},
                    FitCase{"Screen1920x1080", "1920x1080x24", {0, 0, 1920, 1080}, {160, 90, 1600, 900}}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

}  // namespace
