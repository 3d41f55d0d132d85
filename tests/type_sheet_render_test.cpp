// The type sheet drawn through the real font store and renderer at the four UI scales the game
// meets (0.75, 1, 2, 3). Glyphs must start on whole physical pixels and sit on whole-pixel
// baselines; the frame must show text. Set KAVIX_SHEET_DIR to keep the four frames as BMPs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "main/fonts.h"
#include "main/screenshot.h"
#include "scenes/type_sheet.h"
#include "vantleui-render/headless_gl.h"
#include "vantleui-render/renderer.h"

using namespace kavix;

TEST(TypeSheetRender, SharpAtEveryUiScale) {
  FontStore fonts = load_fonts();
  for (const float scale : {0.75f, 1.0f, 2.0f, 3.0f}) {
    const int w = static_cast<int>(kTypeSheetWidth * scale), h = static_cast<int>(kTypeSheetHeight * scale);
    std::string why;
    auto ctx = headless_gl_create(w, h, &why);
    if (!ctx) GTEST_SKIP() << why;
    auto r = renderer_create(headless_gl_host(*ctx), &why);
    ASSERT_TRUE(r) << why;
    renderer_set_scale(*r, scale);
    fonts.dirty = true;  // a fresh renderer has an empty glyph atlas
    font_store_begin_frame(fonts, scale);

    DrawList dl;
    dl.measurer = &fonts;
    draw_type_sheet(dl, 0, 0);
    int glyphs = 0;
    for (const DrawCmd& c : dl.cmds) {
      if (c.kind != DrawKind::Glyph) continue;
      ++glyphs;
      const float left = c.payload[0] * scale, bottom = (c.payload[1] + c.payload[3]) * scale;
      ASSERT_NEAR(left, std::round(left), 2e-3f) << "scale " << scale;
      ASSERT_NEAR(bottom, std::round(bottom), 2e-3f) << "scale " << scale;
      for (int i = 8; i < 12; ++i) ASSERT_TRUE(c.payload[i] >= 0 && c.payload[i] <= 1);
    }
    EXPECT_GT(glyphs, 200);

    r->capture_requested = true;
    ASSERT_TRUE(renderer_render(*r, dl.cmds, kClearBackground, {fonts.atlas.data(), &fonts.dirty}));
    ASSERT_TRUE(r->capture_pixels);
    int bright = 0;
    for (std::size_t i = 0; i < r->capture_pixels->size(); i += 4) bright += (*r->capture_pixels)[i] > 200;
    EXPECT_GT(bright, w * h / 400) << "scale " << scale;

    if (const char* dir = std::getenv("KAVIX_SHEET_DIR")) {
      const auto bmp = encode_bmp24(r->capture_width, r->capture_height, r->capture_pixels->data());
      std::ofstream(std::string(dir) + "/type-" + std::to_string(static_cast<int>(scale * 100)) + ".bmp",
                    std::ios::binary)
          .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
    }
    renderer_destroy(*r);
  }
}

// Glyphs that arrive over several frames reach the GPU as bands of changed atlas rows; the frame
// must equal one drawn by a fresh renderer that uploads the whole atlas at once.
TEST(TypeSheetRender, NewGlyphsUploadedAsBandsMatchAWholeUpload) {
  FontStore fonts = load_fonts();
  const int w = 640, h = 200;
  const auto draw_lines = [&](int lines) {
    static const char* const kLines[] = {"Hello", "Kavix 0123 jump", "quick brown fox", "ZQXW %&@ ~"};
    font_store_begin_frame(fonts, 1.0f);
    DrawList dl;
    dl.measurer = &fonts;
    for (int i = 0; i < lines; ++i)
      push_glyphs(dl, fonts.layout(kLines[i], 18.0f + 6.0f * static_cast<float>(i), 8, 8 + 46.0f * static_cast<float>(i),
                                   Color{1, 1, 1, 1}));
    return dl;
  };
  const auto frame = [&](bool bands, int lines) -> std::vector<std::uint8_t> {
    std::string why;
    auto ctx = headless_gl_create(w, h, &why);
    if (!ctx) return {};
    auto r = renderer_create(headless_gl_host(*ctx), &why);
    EXPECT_TRUE(r) << why;
    if (!r) return {};
    std::vector<std::uint8_t> pixels;
    for (int n = bands ? 1 : lines; n <= lines; ++n) {
      const DrawList dl = draw_lines(n);
      r->capture_requested = n == lines;
      GlyphAtlasRef atlas{fonts.atlas.data(), &fonts.dirty};
      if (bands) atlas = {fonts.atlas.data(), &fonts.dirty, fonts.dirty_rows, fonts.rows_used};
      EXPECT_TRUE(renderer_render(*r, dl.cmds, kClearBackground, atlas));
    }
    if (r->capture_pixels) pixels = *r->capture_pixels;
    renderer_destroy(*r);
    return pixels;
  };
  const std::vector<std::uint8_t> banded = frame(true, 4);
  if (banded.empty()) GTEST_SKIP() << "no headless GL";
  EXPECT_EQ(fonts.dirty_rows[0], fonts.dirty_rows[1]);  // emptied by the last upload
  fonts.dirty = true;
  const std::vector<std::uint8_t> whole = frame(false, 4);
  ASSERT_EQ(banded.size(), whole.size());
  int lit = 0;
  for (std::size_t i = 0; i < whole.size(); i += 4) lit += whole[i] > 200;
  EXPECT_GT(lit, 200);
  EXPECT_TRUE(banded == whole);
}
