// Start-up font loading and the kit's font metrics, with the embedded Geist files.
#include <gtest/gtest.h>

#include <variant>

#include "kit/kit_state.h"
#include "main/fonts.h"

using namespace kavix;

TEST(FontLoad, FourFontsInOrderWithTheSemiBoldOnTheRegularFile) {
  FontStore store = load_fonts();
  ASSERT_EQ(store.fonts.size(), 4u);
  const float bold[] = {0, 0.018f, 0, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(store.fonts[i].embolden, bold[i]) << i;
  // The kit now shares the store's style and has real metrics.
  EXPECT_EQ(kit_text_style(), store.style);
  EXPECT_NEAR(kit_font_metric(0).ascent, 1.005f, 1e-6f);
  EXPECT_NEAR(kit_font_metric(0).cap, 0.71f, 1e-6f);
  EXPECT_EQ(kit_font_metric(1).cap, kit_font_metric(0).cap);  // same file; bold is the store's
  EXPECT_GT(kit_font_metric(3).cap, 0.5f);
  EXPECT_LT(kit_font_metric(3).cap, 0.9f);
}

TEST(FontLoad, AFontThatDoesNotParseIsNamed) {
  const unsigned char junk[] = {0, 1, 0, 0, 9, 9, 9};
  std::array<FontFile, 4> files = embedded_font_files();
  files[2].bytes = junk;
  auto result = try_load_fonts(files);
  ASSERT_TRUE(std::holds_alternative<std::string_view>(result));
  EXPECT_EQ(std::get<std::string_view>(result), "Geist Mono");
}

TEST(FontLoad, MetricsKeepDefaultsForFilesThatDoNotParse) {
  const std::array<FontFile, 4> good = embedded_font_files();
  const unsigned char junk[] = {'x'};
  const std::span<const unsigned char> files[] = {junk, good[2].bytes, {}, good[0].bytes, good[0].bytes};
  compute_font_metrics(std::make_shared<TextStyle>(), files);
  const FontMetrics& m = kit_font_metrics();
  EXPECT_EQ(m[0].ascent, 0.9f);
  EXPECT_EQ(m[0].cap, 0.7f);
  EXPECT_NEAR(m[1].ascent, 1.005f, 1e-6f);  // later fonts are still measured
  EXPECT_EQ(m[2].ascent, 0.9f);
  EXPECT_NEAR(m[3].cap, 0.71f, 1e-6f);      // a fifth file is not read
  // Fresh defaults when no files are given.
  compute_font_metrics(std::make_shared<TextStyle>(), {});
  EXPECT_EQ(kit_font_metric(3).ascent, 0.9f);
  EXPECT_EQ(kit_font_metric(3).cap, 0.7f);
}
