// Start-up font loading and the font metrics the store carries, with the embedded Geist files.
#include <gtest/gtest.h>

#include <future>
#include <variant>

#include "kit/font_metrics.h"
#include "main/fonts.h"

using namespace kavix;

TEST(FontLoad, FourFontsInOrderWithTheSemiBoldOnTheRegularFile) {
  // Loaded on another thread, as the game does: the store brings its metrics along.
  FontStore store = std::async(std::launch::async, load_fonts).get();
  ASSERT_EQ(store.fonts.size(), 4u);
  const float bold[] = {0, 0.018f, 0, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(store.fonts[i].embolden, bold[i]) << i;
  DrawList dl;
  dl.measurer = &store;
  EXPECT_NEAR(kit_font_metric(dl, 0).ascent, 1.005f, 1e-6f);
  EXPECT_NEAR(kit_font_metric(dl, 0).cap, 0.71f, 1e-6f);
  EXPECT_EQ(kit_font_metric(dl, 1).cap, kit_font_metric(dl, 0).cap);  // same file; bold is the store's
  EXPECT_GT(kit_font_metric(dl, 3).cap, 0.5f);
  EXPECT_LT(kit_font_metric(dl, 3).cap, 0.9f);
  // The kit's style reaches the store it draws with.
  kit_apply_text_style(dl, 2, 0.06f);
  EXPECT_EQ(store.style.font, 2u);
  EXPECT_EQ(store.style.tracking, 0.06f);
  // Without a measurer: the defaults, and nothing to set.
  const DrawList none;
  EXPECT_EQ(kit_font_metric(none, 0).ascent, 0.9f);
  EXPECT_EQ(kit_font_metric(none, 0).cap, 0.7f);
  kit_apply_text_style(none, 1, 0);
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
  FontStore store;
  compute_font_metrics(store, files);
  const FontMetrics& m = store.metrics;
  EXPECT_EQ(m[0].ascent, 0.9f);
  EXPECT_EQ(m[0].cap, 0.7f);
  EXPECT_NEAR(m[1].ascent, 1.005f, 1e-6f);  // later fonts are still measured
  EXPECT_EQ(m[2].ascent, 0.9f);
  EXPECT_NEAR(m[3].cap, 0.71f, 1e-6f);      // a fifth file is not read
  // Fresh defaults when no files are given.
  compute_font_metrics(store, {});
  EXPECT_EQ(store.metrics[3].ascent, 0.9f);
  EXPECT_EQ(store.metrics[3].cap, 0.7f);
}
