// The text faces of the real executable. The game loads its fonts on a worker while the window
// starts and draws on the main thread; a test that loads and draws on one thread cannot see a
// font, tracking or metric lost between the two, so these run the game itself in screenshot mode:
// - the type sheet the game draws must match the same sheet drawn here, face for face;
// - the Signature page must set its 256-character code in the fixed-pitch face: four rows of 64,
//   each as wide as 64 monospaced characters.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/text.h"
#include "main/fonts.h"
#include "menu/menu_layout.h"
#include "menu/pages/signature_page.h"
#include "scenes/type_sheet.h"
#include "vantleui-render/headless_gl.h"
#include "vantleui-render/renderer.h"

namespace fs = std::filesystem;
using namespace kavix;

namespace {

constexpr int kW = 1920, kH = 1080;

// An RGB picture, top row first.
struct Picture {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgb;
  const std::uint8_t* at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * w + x) * 3]; }
  int luma(int x, int y) const {
    const std::uint8_t* p = at(x, y);
    return (p[0] * 2 + p[1] * 5 + p[2]) / 8;
  }
};

// A bottom-up 24-bit BMP as the game writes it; empty when the file is not one.
Picture read_bmp(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  const std::vector<std::uint8_t> b{std::istreambuf_iterator<char>(f), {}};
  auto u32 = [&](std::size_t i) { return b[i] | b[i + 1] << 8 | b[i + 2] << 16 | b[i + 3] << 24; };
  Picture p;
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || b[28] != 24) return p;
  const int w = static_cast<int>(u32(18)), h = static_cast<int>(u32(22));
  const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3};
  const std::size_t offset = u32(10);
  if (w <= 0 || h <= 0 || b.size() < offset + stride * h) return p;
  p.w = w;
  p.h = h;
  p.rgb.resize(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = &b[offset + stride * (h - 1 - y)];
    for (int x = 0; x < w; ++x) {
      std::uint8_t* q = &p.rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      q[0] = row[x * 3 + 2];
      q[1] = row[x * 3 + 1];
      q[2] = row[x * 3];
    }
  }
  return p;
}

class FacesRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kavix-faces-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The game's screenshot of a demo scene at 1920 × 1080, in a fresh data folder, drawn headless.
  Picture shot(const std::string& env) {
    const fs::path bmp = dir_ / "shot.bmp";
    const std::string cmd = "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy KAVIX_NO_UPDATE=1 APPDATA='" +
                            dir_.string() + "' " + env + " KAVIX_SHOT='" + bmp.string() + "' '" KAVIX_EXE "'";
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    return read_bmp(bmp);
  }
  fs::path dir_;
};

}  // namespace

TEST_F(FacesRun, TheGamesTypeSheetMatchesTheSheetDrawnWithItsFourFaces) {
  // The reference: the sheet drawn here, with the fonts loaded on this thread.
  FontStore fonts = load_fonts();
  std::string why;
  const int sw = static_cast<int>(kTypeSheetWidth), sh = static_cast<int>(kTypeSheetHeight);
  auto ctx = headless_gl_create(sw, sh, &why);
  if (!ctx) GTEST_SKIP() << why;
  auto r = renderer_create(headless_gl_host(*ctx), &why);
  ASSERT_TRUE(r) << why;
  font_store_begin_frame(fonts, 1.0f);
  DrawList dl;
  dl.measurer = &fonts;
  draw_type_sheet(dl, 0, 0);
  r->capture_requested = true;
  ASSERT_TRUE(renderer_render(*r, dl.cmds, kClearBackground, {fonts.atlas.data(), &fonts.dirty}));
  ASSERT_TRUE(r->capture_pixels);
  const std::vector<std::uint8_t> want = *r->capture_pixels;
  renderer_destroy(*r);

  // The reference itself sets four faces: the same word laid out in each gives four different runs of glyphs.
  std::vector<std::vector<float>> boxes;
  for (std::uint32_t font = 0; font < 4; ++font) {
    DrawList one;
    one.measurer = &fonts;
    draw_text(one, font, 20, 0, 0, 30, "Hxgjy", Color{1, 1, 1, 1});
    std::vector<float> b;
    for (const DrawCmd& c : one.cmds)
      if (c.kind == DrawKind::Glyph) b.insert(b.end(), c.payload, c.payload + 4);
    for (const auto& other : boxes) EXPECT_NE(b, other) << "font " << font;
    boxes.push_back(b);
  }

  const Picture got = shot("KAVIX_DEMO=type KAVIX_SHOT_AT=1");
  ASSERT_EQ(got.w, kW);
  ASSERT_EQ(got.h, kH);
  // The game centres the sheet; two GL paths may differ by a step of rounding, not by a face.
  const int x0 = (kW - sw) / 2, y0 = (kH - sh) / 2;
  int differ = 0;
  for (int y = 0; y < sh; ++y) {
    for (int x = 0; x < sw; ++x) {
      const std::uint8_t* g = got.at(x0 + x, y0 + y);
      const std::uint8_t* w = &want[(static_cast<std::size_t>(y) * sw + x) * 4];
      for (int c = 0; c < 3; ++c) {
        if (std::abs(g[c] - w[c]) > 24) {
          ++differ;
          break;
        }
      }
    }
  }
  EXPECT_LT(differ, 40) << differ << " of " << sw * sh << " pixels of the game's type sheet differ from the reference";
}

TEST_F(FacesRun, TheSignatureCodeIsSetInFourFixedPitchRows) {
  FontStore fonts = load_fonts();
  DrawList dl;
  dl.measurer = &fonts;
  const float row_width = measure_text(dl, 2, 14.5f, 0, std::string(64, 'M'));
  ASSERT_NEAR(measure_text(dl, 2, 14.5f, 0, std::string(64, 'i')), row_width, 0.5f) << "the mono face is not fixed-pitch";

  const ContentColumn col = content_column(kW);
  const Rect tile = signature_layout(col.x, 40, col.w, kH).code_tile;
  // The code box as four rows make it: 30 px of padding and 26 px a row.
  const int left = static_cast<int>(tile.x + 28) + 16, right = static_cast<int>(tile.x + tile.w - 28) - 16;
  const int top = static_cast<int>(tile.y + 64) + 4, bottom = static_cast<int>(tile.y + 64 + 30 + 26 * 4) - 2;

  struct Band {
    int top, bottom, ink_left, ink_right;
  };
  // The rows of bright ink in the box: a row of the code once it has typed itself in.
  auto bands_of = [&](const Picture& got) {
    std::vector<Band> bands;
    bool in_band = false;
    for (int y = top; y < bottom; ++y) {
      int ink_left = -1, ink_right = -1;
      for (int x = left; x < right; ++x) {
        if (got.luma(x, y) < 120) continue;
        if (ink_left < 0) ink_left = x;
        ink_right = x;
      }
      if (ink_left < 0) {
        in_band = false;
        continue;
      }
      if (!in_band) bands.push_back({y, y, ink_left, ink_right});
      in_band = true;
      Band& b = bands.back();
      b.bottom = y;
      b.ink_left = std::min(b.ink_left, ink_left);
      b.ink_right = std::max(b.ink_right, ink_right);
    }
    return bands;
  };
  // Thirty seeded runs give the page its code, which types itself in as the page's clock runs. A
  // slow machine runs that clock slowly (it advances at most a capped step a frame), so the shot is
  // taken later and later until the code shows: rows turn bright as each is typed in whole.
  std::vector<Band> bands;
  for (int at = 3; at <= 96 && bands.size() < 4; at *= 2) {
    const Picture got = shot("KAVIX_DEMO=signature KAVIX_SEED=5 KAVIX_SHOT_AT=" + std::to_string(at));
    ASSERT_EQ(got.w, kW);
    ASSERT_GT(got.h, bottom);
    bands = bands_of(got);
  }
  ASSERT_EQ(bands.size(), 4u) << "the code box does not hold four rows";
  for (const Band& b : bands) {
    // 64 characters of one advance each: the row's ink is the row's advance less the side bearings.
    EXPECT_NEAR(static_cast<float>(b.ink_right - b.ink_left + 1), row_width, row_width / 64 * 1.5f)
        << "row at y " << b.top;
  }
}
