// The app icon: the pictures the executable carries, and the real program's windows showing the
// mark to the window manager (the game's and the setup window's), on an X server of the test's own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/spawn.h"
#include "private_xvfb.h"
#include "setup/app_icon.h"
#include "temp_home.h"

extern char** environ;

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

// Starts the program on the display with the test's environment (its temporary home) and extra
// variables; its pid.
pid_t start_kavix(const std::string& display, std::vector<std::string> extra) {
  std::vector<std::string> text;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "KAVIX_", 6) != 0) text.emplace_back(*e);
  text.push_back("DISPLAY=" + display);
  text.push_back("SDL_AUDIODRIVER=dummy");
  text.push_back("KAVIX_NO_UPDATE=1");
  for (std::string& e : extra) text.push_back(std::move(e));
  std::vector<char*> env;
  for (std::string& e : text) env.push_back(e.data());
  env.push_back(nullptr);
  return kavix_test::spawn_quiet({KAVIX_EXE}, env.data(), -1);
}

// The icon property of the window with that title, as xprop prints it, once the window exists;
// empty when none showed up within a minute.
std::string icon_property(const std::string& display, const std::string& title) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    const auto out = read_program_output(
        {.program = "env", .args = {"DISPLAY=" + display, "xprop", "-name", title, "_NET_WM_ICON"}}, 1 << 20);
    if (out && out->find("_NET_WM_ICON(CARDINAL)") != std::string::npos) return *out;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return {};
}

TEST(AppIconRun, TheGameAndTheSetupWindowShowTheMark) {
  kavix_test::PrivateXvfb server("800x600x24");
  ASSERT_FALSE(server.display().empty());
  kavix_test::TempHome home;
  const struct {
    const char* title;
    std::vector<std::string> env;
  } windows[] = {
      {"Kavix shot", {"KAVIX_SHOT=" + (home.root() / "game.bmp").string(), "KAVIX_SHOT_AT=600"}},
      {"Kavix Setup",
       {"KAVIX_SETUP_SHOT=" + (home.root() / "setup.bmp").string(), "KAVIX_SETUP_SCREEN=install", "KAVIX_SETUP_AT=600"}},
  };
  for (const auto& w : windows) {
    SCOPED_TRACE(w.title);
    const pid_t pid = start_kavix(server.display(), w.env);
    ASSERT_GT(pid, 0);
    const std::string icon = icon_property(server.display(), w.title);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    EXPECT_TRUE(icon.find("64 x 64") != std::string::npos || icon.find("= 64, 64") != std::string::npos) << icon.substr(0, 200);
  }
}

}  // namespace
}  // namespace kavix
