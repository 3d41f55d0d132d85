// The setup window's scale on X11: the rule that turns the X server's DPI into a scale, and the
// real program in setup-screenshot mode on X servers of the test's own at different DPIs, with
// the size of the window it made read back from its screenshot (the capture is the window's
// whole drawable).
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "private_xvfb.h"
#include "temp_home.h"
#include "vantleui-window/display_dpi.h"

namespace kavix {
namespace {

TEST(SetupWindowDpi, ScaleFromTheXftResourceElseThePhysicalSize) {
  struct Case {
    std::optional<float> xft;
    int px, mm;
    float want;
  };
  const Case cases[] = {
      {144, 1920, 508, 1.5f},                     // the resource wins over the size
      {96, 2560, 452, 1.0f},
      {120, 0, 0, 1.25f},
      {std::nullopt, 2560, 452, 1.5f},            // 143.9 DPI, as Xvfb -dpi 144 reports it
      {std::nullopt, 1920, 488, 1.0f},            // Xvfb's default 100 DPI
      {std::nullopt, 3840, 600, 1.75f},           // 162.6 DPI: the nearest quarter step
      {std::nullopt, 1366, 400, 1.0f},            // 86.7 DPI: never below 1
      {std::nullopt, 1920, 0, 1.0f},              // no physical size: unknown
      {0.0f, 2560, 452, 1.5f},                    // a resource of 0 says nothing
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(dpi_scale_from(c.xft, c.px, c.mm), c.want) << c.px << "px " << c.mm << "mm";

  struct Text {
    const char* resources;
    std::optional<float> want;
  };
  const Text texts[] = {
      {"Xft.dpi:\t144\n", 144.0f},
      {"Xcursor.size:\t24\nXft.antialias:\t1\nXft.dpi:\t120\nXft.hinting:\t1\n", 120.0f},
      {"Xft.dpi: 96.5\n", 96.5f},
      {"Xft.antialias:\t1\n", std::nullopt},
      {"Xft.dpi:\tlarge\n", std::nullopt},
      {"Xft.dpi:\t-96\n", std::nullopt},
      {"", std::nullopt},
      {nullptr, std::nullopt},
  };
  for (const Text& t : texts) EXPECT_EQ(xft_dpi_in(t.resources), t.want) << (t.resources ? t.resources : "null");
}

// Width and height of a BMP's header; zero when the file is not one.
std::pair<std::uint32_t, std::uint32_t> bmp_size(const std::filesystem::path& file) {
  const std::string b = kavix_test::read_bytes(file);
  if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return {0, 0};
  auto u32 = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[i])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[i + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[i + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[i + 3])) << 24;
  };
  return {u32(18), u32(22)};
}

TEST(SetupWindowDpi, TheWindowTakesTheXServersDpi) {
  struct Case {
    std::string screen;
    std::vector<std::string> options;
    std::string resources;  // written to the root window's RESOURCE_MANAGER when not empty (the
                            // test's server never resets, so it stays after xprop leaves)
    std::uint32_t w, h;
  };
  const Case cases[] = {
      {"2560x1440x24", {"-dpi", "144"}, "", 1230, 780},     // 820 × 520 at 1.5
      {"1920x1080x24", {}, "Xft.dpi:\t192\n", 1640, 1040},  // the desktop's own setting
      {"1920x1080x24", {}, "", 820, 520},                   // a 100-DPI screen: as laid out
  };
  for (const Case& c : cases) {
    kavix_test::TempHome home;
    const std::filesystem::path shot = home.root() / "setup.bmp";
    home.set("KAVIX_SETUP_SHOT", shot);
    home.set("KAVIX_SETUP_SCREEN", "install");
    home.set("KAVIX_SETUP_AT", "0.2");
    home.set("SDL_AUDIODRIVER", "dummy");
    home.set("SDL_VIDEODRIVER", "x11");
    kavix_test::PrivateXvfb x(c.screen, c.options);
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    if (!c.resources.empty()) {
      ASSERT_EQ(kavix_test::run_on_display(
                    x.display(), {"xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER", c.resources}),
                0);
    }
    ASSERT_EQ(kavix_test::run_on_display(x.display(), {KAVIX_EXE}), 0) << c.screen;
    const auto [w, h] = bmp_size(shot);
    EXPECT_EQ(w, c.w) << c.screen << " " << c.resources;
    EXPECT_EQ(h, c.h) << c.screen << " " << c.resources;
  }
}

}  // namespace
}  // namespace kavix
