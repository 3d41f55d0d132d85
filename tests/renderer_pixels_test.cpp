// Pixel tests of the renderer on the headless EGL path: each draws a few commands into a small
// surface, reads the frame back and checks coverage where the shader math puts it.
#include <gtest/gtest.h>

#include <cmath>

#include "vantleui-render/headless_gl.h"
#include "vantleui-render/renderer.h"

using namespace kavix;

namespace {

constexpr float kBlack[4] = {0, 0, 0, 1};
const Color kWhite{1, 1, 1, 1};

class RendererPixels : public ::testing::Test {
 protected:
  static constexpr int kW = 128, kH = 96;

  void SetUp() override {
    std::string why;
    ctx_ = headless_gl_create(kW, kH, &why);
    if (!ctx_) GTEST_SKIP() << "no headless GL: " << why;
    auto r = renderer_create(headless_gl_host(*ctx_), &why);
    ASSERT_TRUE(r.has_value()) << why;
    r_ = std::move(*r);
  }
  void TearDown() override {
    if (ctx_) renderer_destroy(r_);
  }

  // Renders the list and returns the captured frame.
  const std::vector<std::uint8_t>& draw(const DrawList& dl) {
    r_.capture_requested = true;
    EXPECT_TRUE(renderer_render(r_, dl.cmds, kBlack));
    EXPECT_TRUE(r_.capture_pixels.has_value());
    return *r_.capture_pixels;
  }
  int red(int x, int y) const { return (*r_.capture_pixels)[(static_cast<std::size_t>(y) * kW + x) * 4]; }
  int green(int x, int y) const { return (*r_.capture_pixels)[(static_cast<std::size_t>(y) * kW + x) * 4 + 1]; }

  std::unique_ptr<HeadlessGl, void (*)(HeadlessGl*)> ctx_{nullptr, nullptr};
  Renderer r_;
};

// Expected 8-bit coverage of a pixel whose centre lies d logical pixels from an edge (negative:
// inside) with anti-aliasing half-width aa: 1 - smoothstep(-aa, aa, d).
int coverage(float d, float aa) {
  float t = std::fmin(std::fmax((d + aa) / (2 * aa), 0.0f), 1.0f);
  return static_cast<int>(std::lround((1.0f - t * t * (3 - 2 * t)) * 255));
}

void rect(DrawList& dl, Rect r, float radius, const Color& c = kWhite, float blur = 0, float rotation = 0) {
  const float radii[4] = {radius, radius, radius, radius};
  push_rect(dl, r, radii, c, blur, rotation);
}

}  // namespace

TEST_F(RendererPixels, EmptyFrameClearsAndCaptureHasSurfaceSize) {
  DrawList dl;
  r_.capture_requested = true;
  const float clear[4] = {1, 0, 0, 1};
  ASSERT_TRUE(renderer_render(r_, dl.cmds, clear));
  ASSERT_TRUE(r_.capture_pixels);
  EXPECT_EQ(r_.capture_width, static_cast<std::uint32_t>(kW));
  EXPECT_EQ(r_.capture_height, static_cast<std::uint32_t>(kH));
  // Blue-first surface: pure red still comes back as 255, 0, 0, 255.
  const auto& px = *r_.capture_pixels;
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[1], 0);
  EXPECT_EQ(px[2], 0);
  EXPECT_EQ(px[3], 255);
}

TEST_F(RendererPixels, RoundedCornerCoverage) {
  DrawList dl;
  rect(dl, {10, 10, 60, 40}, 12);
  draw(dl);
  EXPECT_EQ(red(40, 30), 255);   // inside
  EXPECT_EQ(red(10, 10), 0);     // the corner pixel lies outside the arc
  EXPECT_EQ(red(5, 30), 0);      // left of the shape
  EXPECT_NEAR(red(10, 30), coverage(-0.5f, 1), 2);  // first column along a straight edge
  EXPECT_EQ(red(11, 30), 255);
  // Along the diagonal the edge sits at 12 - 12/sqrt(2) ~ 3.5 px in from the corner.
  EXPECT_LT(red(13, 13), 200);
  EXPECT_GT(red(13, 13), 40);
  EXPECT_EQ(red(16, 16), 255);
}

TEST_F(RendererPixels, ContinuousCornerIsFullerThanCircular) {
  DrawList dl;
  rect(dl, {4, 10, 50, 50}, 10);    // circular
  rect(dl, {70, 10, 50, 50}, -10);  // continuous, nominal size 10
  draw(dl);
  // Same offset into each corner: the continuous corner starts curving earlier (radius 14.5)
  // but hugs the square longer near the diagonal, so coverage differs measurably.
  int circ = 0, cont = 0;
  for (int d = 0; d < 12; ++d) {
    circ += red(4 + d, 10 + d);
    cont += red(70 + d, 10 + d);
  }
  EXPECT_NE(circ, cont);
  EXPECT_EQ(red(70 + 25, 10 + 25), 255);
  EXPECT_EQ(red(70, 10), 0);
}

TEST_F(RendererPixels, BlurFallsOffAndInflatesTheQuad) {
  DrawList dl;
  rect(dl, {44, 28, 40, 40}, 0, kWhite, 4);
  draw(dl);
  // Centre solid; coverage falls off across the edge and reaches beyond it.
  EXPECT_EQ(red(64, 48), 255);
  const int at_edge = red(44, 48), out2 = red(41, 48), out5 = red(38, 48), out11 = red(33, 48);
  EXPECT_GT(at_edge, out2);
  EXPECT_GT(out2, out5);
  EXPECT_GT(out2, 0);
  EXPECT_EQ(out11, 0);  // the quad grows by 2.5 × blur = 10 px per side
  EXPECT_NEAR(at_edge, coverage(-0.5f, 4), 2);
  EXPECT_NEAR(out2, coverage(2.5f, 4), 2);
  EXPECT_NEAR(out5, coverage(5.5f, 4), 2);
}

TEST_F(RendererPixels, OutlineDrawsARingInsideTheEdge) {
  DrawList dl;
  rect(dl, {20, 20, 60, 40}, 0, kWhite, -1);
  draw(dl);
  EXPECT_GT(red(20, 40), 100);  // the 1 px ring just inside the left edge
  EXPECT_EQ(red(50, 40), 0);    // hollow inside
  EXPECT_EQ(red(18, 40), 0);    // nothing outside
}

TEST_F(RendererPixels, RotatedCapsule) {
  DrawList dl;
  // A 60 × 10 pill turned a quarter turn stands upright around its centre (64, 48).
  rect(dl, {34, 43, 60, 10}, 5, kWhite, 0, static_cast<float>(M_PI / 2));
  draw(dl);
  EXPECT_EQ(red(64, 25), 255);  // along the vertical axis
  EXPECT_EQ(red(64, 70), 255);
  EXPECT_EQ(red(40, 48), 0);    // where the unrotated pill would have been
  EXPECT_EQ(red(64, 16), 0);    // past its rounded end
}

TEST_F(RendererPixels, RoundedClipMasksCornersAndSquareClipScissors) {
  DrawList dl;
  push_clip(dl, {20, 20, 40, 40}, 10);
  rect(dl, {0, 0, 128, 96}, 0);
  pop_clip(dl);
  push_clip(dl, {80, 20, 20, 20}, 0);
  const float radii[4] = {0, 0, 0, 0};
  push_rect(dl, {0, 0, 128, 96}, radii, {0, 1, 0, 1}, 0, 0);
  pop_clip(dl);
  draw(dl);
  EXPECT_EQ(red(40, 40), 255);
  EXPECT_EQ(red(20, 20), 0);   // rounded clip corner
  EXPECT_EQ(red(19, 40), 0);   // outside the clip
  EXPECT_EQ(green(80, 20), 255);
  EXPECT_EQ(green(99, 39), 255);
  EXPECT_EQ(green(100, 39), 0);  // scissor edge
  EXPECT_EQ(green(79, 30), 0);
}

TEST_F(RendererPixels, ClipStartingLeftOfTheWindowEndsAtItsRightEdge) {
  DrawList dl;
  push_clip(dl, {-30, -10, 50, 40}, 0);  // right edge at x = 20, bottom at y = 30
  rect(dl, {0, 0, 128, 96}, 0);
  pop_clip(dl);
  draw(dl);
  EXPECT_EQ(red(19, 29), 255);
  EXPECT_EQ(red(20, 10), 0);
  EXPECT_EQ(red(10, 30), 0);
}

// A page's background rect over the whole view becomes the frame's clear colour instead of being
// shaded; the frame must come out the same byte for byte as when the rect is shaded (here made
// to be, by an invisible rect in front of it, which stops the background from leading).
TEST_F(RendererPixels, ABackgroundRectClearsTheFrameAsShadingItWould) {
  const Color backgrounds[] = {{0.039, 0.043, 0.051, 1}, {0.5, 0.25, 0.75, 1}, {1, 1, 1, 1}};
  for (const Color& bg : backgrounds) {
    SCOPED_TRACE(bg.r);
    DrawList folded, shaded;
    rect(shaded, {0, 0, 1, 1}, 0, {1, 1, 1, 0});  // draws nothing
    for (DrawList* dl : {&folded, &shaded}) {
      rect(*dl, {-4, -4, kW + 8, kH + 8}, 0, bg);
      rect(*dl, {20, 20, 40, 30}, 6, {0.9, 0.2, 0.1, 0.7});
    }
    float clear[4] = {0, 0, 0, 1};
    EXPECT_EQ(leading_background(folded.cmds.data(), folded.cmds.size(), kW, kH, clear), 1u);
    EXPECT_EQ(clear[1], static_cast<float>(bg.g));
    EXPECT_EQ(leading_background(shaded.cmds.data(), shaded.cmds.size(), kW, kH, clear), 0u);
    const std::vector<std::uint8_t> a = draw(folded);
    const std::vector<std::uint8_t> b = draw(shaded);
    EXPECT_TRUE(a == b);
  }
  // Only an opaque, square, unblurred, unrotated, unclipped rect over the whole view leads.
  const struct {
    const char* what;
    void (*add)(DrawList&);
  } not_backgrounds[] = {
      {"short of the right edge", [](DrawList& dl) { rect(dl, {0, 0, kW - 1.0f, kH}, 0); }},
      {"translucent", [](DrawList& dl) { rect(dl, {0, 0, kW, kH}, 0, {1, 1, 1, 0.99}); }},
      {"rounded", [](DrawList& dl) { rect(dl, {0, 0, kW, kH}, 2); }},
      {"blurred", [](DrawList& dl) { rect(dl, {0, 0, kW, kH}, 0, kWhite, 3); }},
      {"rotated", [](DrawList& dl) { rect(dl, {0, 0, kW, kH}, 0, kWhite, 0, 0.1f); }},
      {"clipped", [](DrawList& dl) {
         push_clip(dl, {0, 0, kW, kH}, 0);
         rect(dl, {0, 0, kW, kH}, 0);
       }},
  };
  for (const auto& c : not_backgrounds) {
    SCOPED_TRACE(c.what);
    DrawList dl;
    c.add(dl);
    float clear[4] = {0, 0, 0, 1};
    EXPECT_EQ(leading_background(dl.cmds.data(), dl.cmds.size(), kW, kH, clear), 0u);
  }
}

TEST_F(RendererPixels, ImageAndGlyphQuadsSampleTheirAtlases) {
  const float u = 1.0f / kImageAtlasSize;
  {
    // Before any picture is written the image atlas is empty: an image quad draws nothing.
    DrawList before;
    push_image(before, ImageQuad{{10, 10, 40, 40}, {1, 1, 1, 1}, {0, 0, 2 * u, 2 * u}, 0});
    draw(before);
    EXPECT_EQ(red(12, 12) + green(39, 21), 0);
  }
  // A 2 × 2 picture: red, green / blue, white.
  const std::uint8_t pic[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  renderer_write_image(r_, 0, 0, 2, 2, pic, 8);
  // A glyph atlas with a 4 × 4 block of full coverage at (8, 8).
  std::vector<std::uint8_t> atlas(kGlyphAtlasSize * kGlyphAtlasSize, 0);
  for (int y = 8; y < 12; ++y)
    for (int x = 8; x < 12; ++x) atlas[y * kGlyphAtlasSize + x] = 255;
  bool dirty = true;

  DrawList dl;
  push_image(dl, ImageQuad{{10, 10, 40, 40}, {1, 1, 1, 1}, {0, 0, 2 * u, 2 * u}, 0});
  const float g = 1.0f / kGlyphAtlasSize;
  push_glyphs(dl, {GlyphQuad{{70, 10, 20, 20}, {0, 1, 0, 1}, {9 * g, 9 * g, 11 * g, 11 * g}}});
  r_.capture_requested = true;
  ASSERT_TRUE(renderer_render(r_, dl.cmds, kBlack, {atlas.data(), &dirty}));
  EXPECT_FALSE(dirty);
  EXPECT_GT(red(12, 12), 200);    // top-left texel is red
  EXPECT_LT(green(12, 12), 50);
  EXPECT_GT(green(39, 21), 200);  // top-right texel is green
  EXPECT_GT(green(80, 20), 200);  // the glyph's covered block
  EXPECT_EQ(red(80, 20), 0);
}

TEST_F(RendererPixels, TheGlyphAtlasIsMadeByTheFirstFrameThatDrawsAGlyph) {
  // Text measured before the first frame rasterised glyphs: the atlas is dirty.
  std::vector<std::uint8_t> atlas(kGlyphAtlasSize * kGlyphAtlasSize, 0);
  for (int y = 8; y < 12; ++y)
    for (int x = 8; x < 12; ++x) atlas[y * kGlyphAtlasSize + x] = 255;
  bool dirty = true;
  DrawList no_text;
  rect(no_text, {10, 10, 20, 20}, 0);
  ASSERT_TRUE(renderer_render(r_, no_text.cmds, kBlack, {atlas.data(), &dirty}));
  EXPECT_TRUE(dirty);
  EXPECT_FALSE(r_.glyph_atlas_loaded);

  DrawList text;
  const float g = 1.0f / kGlyphAtlasSize;
  push_glyphs(text, {GlyphQuad{{70, 10, 20, 20}, {0, 1, 0, 1}, {9 * g, 9 * g, 11 * g, 11 * g}}});
  r_.capture_requested = true;
  ASSERT_TRUE(renderer_render(r_, text.cmds, kBlack, {atlas.data(), &dirty}));
  EXPECT_FALSE(dirty);
  EXPECT_TRUE(r_.glyph_atlas_loaded);
  EXPECT_GT(green(80, 20), 200);
}

namespace {

// The current frame as the GPU layer copies it out: rows top to bottom, in the surface's format.
std::vector<std::uint8_t> read_frame(Renderer& r) {
  const std::uint32_t pitch = r.config.width * 4;
  gpu::Buffer b = gpu::create_buffer(r.device, {.label = "test-read",
                                                .size = static_cast<std::size_t>(pitch) * r.config.height,
                                                .usage = gpu::usage::kMapRead | gpu::usage::kCopyDst});
  gpu::copy_surface_to_buffer(r.device, r.surface, b, pitch);
  const std::uint8_t* data = nullptr;
  std::vector<std::uint8_t> out;
  if (gpu::buffer_map_read(r.device, b, 5000, &data) == gpu::MapStatus::Ok) {
    out.assign(data, data + static_cast<std::size_t>(pitch) * r.config.height);
    gpu::buffer_unmap(r.device, b);
  }
  gpu::destroy_buffer(r.device, b);
  return out;
}

}  // namespace

// A window's frame goes straight into the window's buffer, with no copy; it must come out byte
// for byte as the same frame drawn into the surface texture, which screenshots read. A window
// that has not caught up with a resize is drawn through the texture and stretched.
TEST(RendererWindow, DrawsStraightIntoTheWindowAsTheTexturePathWould) {
  constexpr int kW = 96, kH = 64;
  std::string why;
  auto ctx = headless_gl_create(kW, kH, &why);
  if (!ctx) GTEST_SKIP() << "no headless GL: " << why;
  auto created = renderer_create(headless_gl_window_host(*ctx), &why);
  ASSERT_TRUE(created.has_value()) << why;
  Renderer& r = *created;

  std::vector<std::uint8_t> atlas(kGlyphAtlasSize * kGlyphAtlasSize, 0);
  for (int y = 4; y < 12; ++y)
    for (int x = 4; x < 12; ++x) atlas[y * kGlyphAtlasSize + x] = static_cast<std::uint8_t>(20 * (x + y));
  bool dirty = true;
  DrawList dl;
  rect(dl, {6, 6, 50, 30}, 9, {0.9, 0.3, 0.1, 0.8});
  rect(dl, {30, 20, 40, 30}, 4, {0.1, 0.5, 0.9, 0.6}, 3, 0.3f);
  const float g = 1.0f / kGlyphAtlasSize;
  push_glyphs(dl, {GlyphQuad{{60, 8, 24, 24}, {1, 1, 0.5, 1}, {4 * g, 4 * g, 12 * g, 12 * g}}});

  ASSERT_TRUE(renderer_render(r, dl.cmds, kBlack, {atlas.data(), &dirty}));
  EXPECT_TRUE(r.surface.drew_to_window);
  EXPECT_EQ(headless_gl_presents(*ctx), 1);
  const std::vector<std::uint8_t> straight = read_frame(r);

  r.capture_requested = true;
  ASSERT_TRUE(renderer_render(r, dl.cmds, kBlack, {atlas.data(), &dirty}));
  EXPECT_FALSE(r.surface.drew_to_window);
  EXPECT_EQ(headless_gl_presents(*ctx), 2);
  ASSERT_TRUE(r.capture_pixels.has_value());
  const std::vector<std::uint8_t> through_texture = read_frame(r);
  ASSERT_FALSE(straight.empty());
  EXPECT_TRUE(straight == through_texture);
  int lit = 0;
  for (std::size_t i = 0; i < straight.size(); i += 4) lit += straight[i] > 0 || straight[i + 1] > 0 || straight[i + 2] > 0;
  EXPECT_GT(lit, 500);  // the frame holds the drawing, not only the clear

  headless_gl_set_size(*ctx, kW / 2, kH / 2);  // the window shrank; the surface has not followed yet
  ASSERT_TRUE(renderer_render(r, dl.cmds, kBlack, {atlas.data(), &dirty}));
  EXPECT_FALSE(r.surface.drew_to_window);
  EXPECT_EQ(headless_gl_presents(*ctx), 3);
  renderer_destroy(r);
}
