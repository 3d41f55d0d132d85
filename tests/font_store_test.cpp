// The font store with the real embedded Geist files: packing, clearing, bold, measuring, layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "embedded/font_geist_mono_bold.h"
#include "embedded/font_geist_mono_regular.h"
#include "embedded/font_geist_regular.h"
#include "vantleui-render/font_store.h"

using namespace kavix;

namespace {

std::span<const unsigned char> geist() { return {font_geist_regular, font_geist_regular_size}; }

// The four program fonts, as start-up loads them.
FontStore four_fonts() {
  std::optional<FontStore> s = font_store_new(geist());
  EXPECT_TRUE(s.has_value());
  EXPECT_TRUE(font_store_add_font(*s, geist(), 0.018f));
  EXPECT_TRUE(font_store_add_font(*s, {font_geist_mono_regular, font_geist_mono_regular_size}, 0));
  EXPECT_TRUE(font_store_add_font(*s, {font_geist_mono_bold, font_geist_mono_bold_size}, 0));
  return std::move(*s);
}

std::uint8_t atlas_at(const FontStore& s, std::uint32_t x, std::uint32_t y) {
  return s.atlas[static_cast<std::size_t>(y) * kAtlasSize + x];
}

// Sum of the atlas bytes under a slot: nonzero when the glyph's pixels are there.
unsigned long ink(const FontStore& s, const GlyphSlot& g) {
  unsigned long sum = 0;
  for (std::uint32_t y = g.y; y < g.y + g.h; ++y)
    for (std::uint32_t x = g.x; x < g.x + g.w; ++x) sum += atlas_at(s, x, y);
  return sum;
}

bool overlap(const GlyphSlot& a, const GlyphSlot& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

TEST(FontStore, NewStoreStartsEmptyAndRejectsNonFonts) {
  std::optional<FontStore> s = font_store_new(geist());
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->fonts.size(), 1u);
  EXPECT_EQ(s->fonts[0].embolden, 0.0f);
  EXPECT_EQ(s->atlas.size(), std::size_t{kAtlasSize} * kAtlasSize);
  EXPECT_TRUE(std::all_of(s->atlas.begin(), s->atlas.end(), [](std::uint8_t b) { return b == 0; }));
  EXPECT_TRUE(s->cache.empty());
  EXPECT_EQ(s->scale, 1.0f);
  EXPECT_EQ(s->pen_x, 0u);
  EXPECT_EQ(s->pen_y, 0u);
  EXPECT_TRUE(s->dirty);
  EXPECT_EQ(s->style.font, 0u);
  EXPECT_EQ(s->style.tracking, 0.0f);

  const unsigned char junk[] = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'};
  EXPECT_FALSE(font_store_new(junk).has_value());
  EXPECT_FALSE(font_store_new({}).has_value());
  EXPECT_FALSE(font_store_add_font(*s, junk, 0));
  EXPECT_EQ(s->fonts.size(), 1u);
}

TEST(FontStore, ShelfRuleKeepsOrStartsAShelf) {
  // 'H' of Geist at 40 px is 22 px wide: at pen_x 2025 it ends at 2047 (its gap pixel is the
  // last column) and stays; one pixel further it goes to the next shelf.
  struct Case { std::uint32_t pen_x; std::uint32_t want_x, want_y; };
  const Case cases[] = {{0, 0, 100}, {2025, 2025, 100}, {2026, 0, 100 + 30 + 1}};
  for (const Case& c : cases) {
    FontStore s = four_fonts();
    const GlyphSlot probe = font_store_glyph(s, U'H', 40);
    ASSERT_EQ(probe.w, 22u);
    s.cache.clear();
    s.pen_x = c.pen_x;
    s.pen_y = 100;
    s.row_height = 30;
    const GlyphSlot g = font_store_glyph(s, U'H', 40);
    EXPECT_EQ(g.x, c.want_x) << c.pen_x;
    EXPECT_EQ(g.y, c.want_y) << c.pen_x;
    EXPECT_EQ(s.pen_x, c.want_x + 23) << c.pen_x;
    EXPECT_GT(ink(s, g), 0u);
  }
}

TEST(FontStore, BlankGlyphsTakeNoRoomAndRepeatsHitTheCache) {
  FontStore s = four_fonts();
  const GlyphSlot space = font_store_glyph(s, U' ', 40);
  EXPECT_EQ(space.w, 0u);
  EXPECT_EQ(space.h, 0u);
  EXPECT_GT(space.advance, 0.0f);
  EXPECT_EQ(s.pen_x, 0u);
  EXPECT_EQ(s.cache.size(), 1u);

  const GlyphSlot a = font_store_glyph(s, U'a', 40);
  const std::uint32_t pen = s.pen_x;
  s.dirty = false;
  const GlyphSlot again = font_store_glyph(s, U'a', 40);
  EXPECT_EQ(again.x, a.x);
  EXPECT_EQ(s.pen_x, pen);
  EXPECT_FALSE(s.dirty);  // a cache hit changes nothing in the atlas

  s.scale = 1.5f;  // a new scale keys new entries; the old ones stay
  const GlyphSlot scaled = font_store_glyph(s, U'a', 40);
  EXPECT_NE(scaled.x, a.x);
  EXPECT_GT(scaled.h, a.h);
  EXPECT_EQ(s.cache.size(), 3u);
}

TEST(FontStore, FullAtlasClearsEverythingWhenNoFrameIsOpen) {
  FontStore s = four_fonts();
  const GlyphSlot a = font_store_glyph(s, U'A', 40);
  ASSERT_GT(ink(s, a), 0u);
  s.pen_y = kAtlasSize - 28;  // 'H' is 29 rows tall: it would cross row 2048
  s.dirty = false;
  const GlyphSlot h = font_store_glyph(s, U'H', 40);
  EXPECT_EQ(h.x, 0u);
  EXPECT_EQ(h.y, 0u);
  EXPECT_EQ(s.cache.size(), 1u);
  EXPECT_TRUE(s.dirty);
  EXPECT_EQ(s.pen_x, h.w + 1);
  // Everything outside the new glyph is zero again.
  unsigned long total = 0;
  for (std::uint8_t b : s.atlas) total += b;
  EXPECT_EQ(total, ink(s, h));
}

TEST(FontStore, ClearInTheMiddleOfAFrameKeepsThatFramesGlyphsInPlace) {
  FontStore s = four_fonts();
  font_store_begin_frame(s, 1.0f);
  const GlyphSlot old = font_store_glyph(s, U'Q', 40);  // used last frame only
  font_store_begin_frame(s, 1.0f);
  const std::vector<GlyphQuad> early = font_store_layout(s, "Ab", 40, 10, 10, {1, 1, 1, 1});
  ASSERT_EQ(early.size(), 2u);
  const GlyphSlot a = font_store_glyph(s, U'A', 40);
  const GlyphSlot b = font_store_glyph(s, U'b', 40);
  const unsigned long a_ink = ink(s, a);
  const unsigned long b_ink = ink(s, b);

  s.pen_y = kAtlasSize - 10;  // the next glyph overflows
  const GlyphSlot h = font_store_glyph(s, U'H', 40);
  EXPECT_GT(h.w, 0u);
  // The quads laid out before the clear still find their glyphs where they point.
  EXPECT_EQ(font_store_glyph(s, U'A', 40).x, a.x);
  EXPECT_EQ(ink(s, a), a_ink);
  EXPECT_EQ(ink(s, b), b_ink);
  EXPECT_EQ(early[0].uv[0], static_cast<float>(a.x) / kAtlasSize);
  EXPECT_FALSE(overlap(h, a));
  EXPECT_FALSE(overlap(h, b));
  // The glyph of the earlier frame was dropped and its pixels cleared.
  EXPECT_EQ(s.cache.count(GlyphKey{0, U'Q', std::bit_cast<std::uint32_t>(40.0f), std::bit_cast<std::uint32_t>(1.0f)}),
            0u);
  if (!overlap(old, h)) {
    EXPECT_EQ(ink(s, old), 0u);
  }

  // Glyphs packed later steer round the kept ones.
  const std::string more = "cdefghijklmnopqrstuvwxyz0123456789";
  std::vector<GlyphSlot> placed = {a, b, h};
  for (char c : more) placed.push_back(font_store_glyph(s, static_cast<unsigned char>(c), 40));
  for (std::size_t i = 0; i < placed.size(); ++i)
    for (std::size_t j = i + 1; j < placed.size(); ++j) EXPECT_FALSE(overlap(placed[i], placed[j])) << i << " " << j;
}

TEST(FontStore, AFrameLargerThanTheAtlasSkipsGlyphsAndNeverOverwrites) {
  FontStore s = four_fonts();
  font_store_begin_frame(s, 1.0f);
  // At 1200 px only a handful of capitals fit in the atlas.
  const std::string text = "HMWBDEKNOQ";
  std::vector<GlyphSlot> placed;
  std::vector<unsigned long> inks;
  int skipped = 0;
  for (char c : text) {
    const GlyphSlot g = font_store_glyph(s, static_cast<unsigned char>(c), 1200);
    EXPECT_GT(g.advance, 0.0f);
    if (g.w == 0) {
      ++skipped;
      continue;
    }
    placed.push_back(g);
    inks.push_back(ink(s, g));
  }
  EXPECT_GT(skipped, 0);
  for (std::size_t i = 0; i < placed.size(); ++i) {
    EXPECT_EQ(ink(s, placed[i]), inks[i]);  // nothing drawn this frame was overwritten
    for (std::size_t j = i + 1; j < placed.size(); ++j) EXPECT_FALSE(overlap(placed[i], placed[j]));
  }
  // The next frame gets the skipped glyphs (they were not cached as blank).
  font_store_begin_frame(s, 1.0f);
  EXPECT_GT(font_store_glyph(s, U'Q', 1200).w, 0u);
}

TEST(FontStore, GlyphsLargerThanTheAtlasAreMeasuredButNeverPacked) {
  struct Case { float size; bool advance_positive; };
  const Case cases[] = {{4000, true}, {1e30f, false}, {-12, false}, {NAN, false}, {0, false}};
  for (const Case& c : cases) {
    FontStore s = four_fonts();
    s.dirty = false;
    const GlyphSlot g = font_store_glyph(s, U'H', c.size);
    EXPECT_EQ(g.w, 0u) << c.size;
    EXPECT_EQ(g.h, 0u) << c.size;
    EXPECT_EQ(g.advance > 0, c.advance_positive) << c.size;
    EXPECT_EQ(s.pen_x, 0u);
    EXPECT_FALSE(s.dirty);
    EXPECT_TRUE(font_store_layout(s, "HH", c.size, 0, 0, {}).empty());
  }
}

TEST(FontStore, SyntheticBoldPadsByOnePixelAt40Px) {
  FontStore s = four_fonts();
  s.style.font = 0;
  const GlyphSlot plain = font_store_glyph(s, U'H', 40);
  s.style.font = 1;
  const GlyphSlot bold = font_store_glyph(s, U'H', 40);
  EXPECT_EQ(bold.w, plain.w + 2);
  EXPECT_EQ(bold.h, plain.h + 2);
  EXPECT_EQ(bold.bearing_x, plain.bearing_x - 1);
  EXPECT_EQ(bold.bearing_y, plain.bearing_y - 1);
  EXPECT_FLOAT_EQ(bold.advance, plain.advance + 0.6f);
  EXPECT_GT(ink(s, bold), ink(s, plain));
  // Below 0.05 px of bold (size 2) there is no padding.
  s.style.font = 0;
  const GlyphSlot tiny_plain = font_store_glyph(s, U'H', 2);
  s.style.font = 1;
  EXPECT_EQ(font_store_glyph(s, U'H', 2).w, tiny_plain.w);
}

TEST(FontStore, DilateGlyph) {
  struct Case {
    std::vector<std::uint8_t> in;
    std::uint32_t w, h, radius;
    float weight;
    DilateAxis axis;
    std::vector<std::uint8_t> want;
  };
  const Case cases[] = {
      {{0, 0, 200, 0, 0}, 5, 1, 1, 0.5f, DilateAxis::Horizontal, {0, 100, 200, 100, 0}},
      {{0, 0, 200, 0, 0}, 5, 1, 2, 0.5f, DilateAxis::Horizontal, {100, 200, 200, 200, 100}},
      {{0, 0, 200, 0, 0}, 5, 1, 1, 7.0f, DilateAxis::Horizontal, {0, 200, 200, 200, 0}},   // weight clamped to 1
      {{0, 0, 200, 0, 0}, 5, 1, 1, -1.0f, DilateAxis::Horizontal, {0, 0, 200, 0, 0}},      // and to 0
      {{0, 0, 200, 0, 0}, 5, 1, 1, 1.0f, DilateAxis::Vertical, {0, 0, 200, 0, 0}},         // one row: nothing
      {{0, 255, 0}, 1, 3, 1, 0.72f, DilateAxis::Vertical, {183, 255, 183}},
      {{10, 0, 0, 0, 90, 0}, 3, 2, 1, 1.0f, DilateAxis::Horizontal, {10, 10, 0, 90, 90, 90}},  // rows apart
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dilate_glyph(c.in, c.w, c.h, c.radius, c.weight, c.axis), c.want);
  }
}

TEST(FontStore, MeasureAddsTrackingBetweenCharacters) {
  FontStore s = four_fonts();
  const float h = font_store_glyph(s, U'H', 10).advance;
  const float i = font_store_glyph(s, U'i', 10).advance;
  EXPECT_EQ(font_store_measure(s, "", 10), 0.0f);
  EXPECT_FLOAT_EQ(font_store_measure(s, "H", 10), h);
  s.style.tracking = 0.1f;  // one logical pixel per gap at size 10
  EXPECT_FLOAT_EQ(font_store_measure(s, "H", 10), h);
  EXPECT_FLOAT_EQ(font_store_measure(s, "HiH", 10), 2 * h + i + 2.0f);
  s.scale = 2.0f;  // logical widths do not change with the raster scale (up to rounding)
  EXPECT_NEAR(font_store_measure(s, "HiH", 10), 2 * h + i + 2.0f, 0.01f);
}

TEST(FontStore, FontIndexPastTheLastFontUsesTheLastFont) {
  FontStore s = four_fonts();
  s.style.font = 3;
  const float mono_bold = font_store_measure(s, "iiii", 20);
  s.style.font = 7;
  EXPECT_EQ(font_store_measure(s, "iiii", 20), mono_bold);
  s.style.font = 0xFFFFFFFFu;
  EXPECT_EQ(font_store_measure(s, "iiii", 20), mono_bold);
}

TEST(FontStore, LineHeightFromLineMetricsElse1Point2) {
  FontStore s = four_fonts();
  const LineMetrics m = *s.fonts[0].line_metrics;
  EXPECT_FLOAT_EQ(font_store_line_height(s, 20), (m.ascent - m.descent + m.line_gap) * 20 / s.fonts[0].units_per_em);
  s.fonts[0].line_metrics.reset();
  EXPECT_FLOAT_EQ(font_store_line_height(s, 20), 24.0f);
}

TEST(FontStore, LayoutSnapsGlyphsAndBaselineToPhysicalPixels) {
  for (float scale : {1.0f, 1.5f, 0.75f, 3.0f}) {
    FontStore s = four_fonts();
    s.scale = scale;
    s.style.tracking = 0.013f;
    const float y = 7.3f;
    const std::vector<GlyphQuad> quads = font_store_layout(s, "HEH", 16, 3.1f, y, {0.5f, 0.5f, 0.5f, 1});
    ASSERT_EQ(quads.size(), 3u);
    const LineMetrics m = *s.fonts[0].line_metrics;
    const float baseline = std::round((y + m.ascent * 16 / 1000) * scale);
    float last_x = -1;
    for (const GlyphQuad& q : quads) {
      const float left = q.rect.x * scale;
      EXPECT_NEAR(left, std::round(left), 1e-3f) << scale;
      EXPECT_NEAR((q.rect.y + q.rect.h) * scale, baseline, 1e-3f) << scale;  // flat-bottomed capitals
      EXPECT_GT(q.rect.x, last_x);
      last_x = q.rect.x;
      EXPECT_EQ(q.color.r, 0.5f);
      EXPECT_LT(q.uv[0], q.uv[2]);
      EXPECT_LT(q.uv[1], q.uv[3]);
    }
    EXPECT_EQ(quads[0].rect.w, quads[2].rect.w);  // the same cached glyph
  }
}

TEST(FontStore, BrokenUtf8AndMissingCharactersStillLayOut) {
  FontStore s = four_fonts();
  const std::string text = "a\xff\xc3(b\xe4\xb8\xad";  // stray bytes, then a character Geist lacks
  const std::vector<GlyphQuad> quads = font_store_layout(s, text, 20, 0, 0, {});
  EXPECT_GE(quads.size(), 4u);  // a, b and the missing-glyph shapes
  EXPECT_GT(font_store_measure(s, text, 20), font_store_measure(s, "ab", 20));
}
