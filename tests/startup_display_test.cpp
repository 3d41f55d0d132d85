// Start-up without a display: the game and the setup window end at once with one line instead of
// running unseen.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/display_check.h"
#include "temp_home.h"

using namespace kavix;
namespace fs = std::filesystem;

TEST(StartupDisplay, TheHeadlessDriverOnlyWhenAskedFor) {
  struct Case {
    DisplayFacts facts;
    const char* want;  // a piece of the message; nullptr: the game goes on
  };
  const Case cases[] = {
      {{.driver = "", .display = ":0"}, nullptr},
      {{.driver = "", .wayland_display = "wayland-0"}, nullptr},
      {{.driver = ""}, "DISPLAY is not set"},
      {{.driver = "", .asked_driver = "offscreen"}, nullptr},
      {{.driver = "", .screenshot_mode = true}, nullptr},
      {{.driver = "x11", .display = ":0"}, nullptr},
      {{.driver = "wayland", .wayland_display = "wayland-0"}, nullptr},
      {{.driver = "offscreen", .display = ":987"}, "can't open display \":987\""},
      {{.driver = "offscreen", .wayland_display = "w-9"}, "can't reach Wayland display \"w-9\""},
      {{.driver = "dummy", .display = ":987"}, "can't open display"},
      {{.driver = "offscreen", .asked_driver = "offscreen"}, nullptr},
      {{.driver = "offscreen", .asked_driver = "x11,offscreen", .display = ":1"}, "can't open display"},
      {{.driver = "offscreen", .display = ":987", .screenshot_mode = true}, nullptr},
  };
  for (const Case& c : cases) {
    const auto got = missing_display(c.facts);
    ASSERT_EQ(got.has_value(), c.want != nullptr) << c.facts.driver << " " << (got ? *got : "");
    if (got) {
      EXPECT_NE(got->find(c.want), std::string::npos) << *got;
      EXPECT_EQ(got->find('\n'), std::string::npos);
    }
  }
}

// The real program: no DISPLAY, or one that does not exist, ends the game, the uninstall window
// and the setup window (a downloaded copy) with exit 1 and one line.
TEST(StartupDisplay, TheGameAndTheSetupWindowEndWithOneLineWithoutADisplay) {
  kavix_test::TempHome home;
  const fs::path download = home.root() / "Downloads/kavix";
  fs::create_directories(download.parent_path());
  fs::copy_file(KAVIX_EXE, download);
  const struct {
    const char* what;
    fs::path exe;
    const char* args;
  } programs[] = {
      {"the game", KAVIX_EXE, ""},
      {"the uninstall window", KAVIX_EXE, " --uninstall"},
      {"the setup window", download, ""},
  };
  for (const auto& program : programs) {
    for (const std::string display : {"-u DISPLAY", "DISPLAY=:987"}) {
      const fs::path err = home.root() / "stderr.txt";
      // The time-out only ends a program that hangs; a working start-up check ends far sooner.
      std::string cmd = "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u KAVIX_SHOT -u KAVIX_SETUP_SHOT " + display;
      cmd += " XDG_RUNTIME_DIR='" + home.root().string() + "' SDL_AUDIODRIVER=dummy KAVIX_NO_UPDATE=1 timeout 120 '";
      cmd += program.exe.string();
      cmd += "'";
      cmd += program.args;
      cmd += " 2>'" + err.string() + "'";
      const int status = std::system(cmd.c_str());
      ASSERT_TRUE(WIFEXITED(status)) << program.what << ", " << display;
      EXPECT_EQ(WEXITSTATUS(status), 1) << program.what << ", " << display;
      std::ifstream f(err);
      std::stringstream ss;
      ss << f.rdbuf();
      const std::string text = ss.str();
      EXPECT_EQ(text.rfind("kavix: no display", 0), 0u) << program.what << ", " << display << ": " << text;
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << program.what << ", " << display << ": " << text;
    }
  }
}
