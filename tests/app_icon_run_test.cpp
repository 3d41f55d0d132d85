// The app icon: the pictures the executable carries, and the real program's windows showing the
// mark to the window manager (the game's and the setup window's), on an X server of the test's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kavix_program.h"
#include "platform/spawn.h"
#include "private_xvfb.h"
#include "setup/app_icon.h"
#include "temp_home.h"
#include "wait_until.h"

namespace kavix {
namespace {

TEST(AppIcon, EveryCarriedSizeIsAPngOfThatSize) {
  std::vector<int> sizes;
  for (const AppIconPng& icon : app_icon_pngs()) {
    sizes.push_back(icon.size);
    const auto image = decode_png(icon.png, 1024);
    ASSERT_TRUE(image) << icon.size;
    EXPECT_EQ(image->width, icon.size);
    EXPECT_EQ(image->height, icon.size);
    // The corners let the desktop through; the centre is the mark's orange disc.
    const auto at = [&](int x, int y) { return &image->pixels[(static_cast<std::size_t>(y) * icon.size + x) * 4]; };
    EXPECT_EQ(at(0, 0)[3], 0) << icon.size;
    const std::uint8_t* centre = at(icon.size / 2, icon.size / 2);
    EXPECT_GT(centre[0], 200) << icon.size;
    EXPECT_EQ(centre[3], 255) << icon.size;
  }
  EXPECT_EQ(sizes, (std::vector<int>{16, 22, 24, 32, 48, 64, 128, 256}));
  const auto window = app_window_icon();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->width, 64);
}

// What a program run on the display printed; empty when it failed.
std::string output_on(const std::string& display, const std::vector<std::string>& args) {
  std::vector<std::string> env_args = {"DISPLAY=" + display};
  env_args.insert(env_args.end(), args.begin(), args.end());
  return read_program_output({.program = "env", .args = env_args}, 1 << 20).value_or("");
}

TEST(AppIconRun, TheGameAndTheSetupWindowShowTheMark) {
  kavix_test::PrivateXvfb server("800x600x24");
  ASSERT_FALSE(server.display().empty());
  kavix_test::TempHome home;
  // The X11 driver is asked for by name: in screenshot mode a display that could not be opened
  // would otherwise leave the program drawing nowhere, unseen.
  const struct {
    const char* title;
    std::vector<std::string> env;
  } windows[] = {
      {"Kavix shot", {"SDL_VIDEODRIVER=x11", "KAVIX_SHOT=" + (home.root() / "game.bmp").string(), "KAVIX_SHOT_AT=600"}},
      {"Kavix Setup",
       {"SDL_VIDEODRIVER=x11", "KAVIX_SETUP_SHOT=" + (home.root() / "setup.bmp").string(), "KAVIX_SETUP_SCREEN=install",
        "KAVIX_SETUP_AT=600"}},
  };
  for (const auto& w : windows) {
    SCOPED_TRACE(w.title);
    kavix_test::Program program(server.display(), home.root(), w.env);
    ASSERT_TRUE(program.started());
    // The icon property of the window with that title, as xprop prints it, once the window has
    // one; a program that ended fails the test at once.
    std::string icon;
    kavix_test::wait_until([&] {
      const std::string out = output_on(server.display(), {"xprop", "-name", w.title, "_NET_WM_ICON"});
      if (out.find("_NET_WM_ICON(CARDINAL)") != std::string::npos) icon = out;
      return !icon.empty() || !program.running();
    });
    ASSERT_FALSE(icon.empty()) << "no icon on the window; " << program.end_text() << "; the windows: "
                               << output_on(server.display(), {"xwininfo", "-root", "-tree"});
    EXPECT_TRUE(icon.find("64 x 64") != std::string::npos || icon.find("= 64, 64") != std::string::npos)
        << icon.substr(0, 200);
  }
}

}  // namespace
}  // namespace kavix
