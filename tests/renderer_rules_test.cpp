// The renderer's frame steps that need no GPU: command conversion, scissor batching and
// rectangles, instance-buffer growth, surface format choice and capture unpacking.
#include <gtest/gtest.h>

#include <cmath>

#include "vantleui-render/renderer.h"

using namespace kavix;

TEST(RendererRules, ConvertsEachKindToOneInstance) {
  DrawList dl;
  const float radii[4] = {1, 2, 3, 4};  // tl, tr, br, bl
  push_rect(dl, {1, 2, 3, 4}, radii, {0.1f, 0.2f, 0.3f, 0.4f}, -2, 0.5f);
  push_glyphs(dl, {GlyphQuad{{5, 6, 7, 8}, {1, 0, 0, 1}, {0.1f, 0.2f, 0.3f, 0.4f}}});
  push_clip(dl, {0, 0, 50, 50}, 6);
  push_image(dl, ImageQuad{{9, 9, 9, 9}, {0, 1, 0, 1}, {0, 0, 1, 1}, 7});
  pop_clip(dl);
  push_clip(dl, {0, 0, 50, 50}, 0);
  push_rect(dl, {0, 0, 1, 1}, radii, {1, 1, 1, 1}, 0, 0);

  const auto inst = collect_instances(dl.cmds);
  ASSERT_EQ(inst.size(), 4u);
  // Rect: radii reordered to tr, br, tl, bl; blur and rotation carried; no rounded clip.
  EXPECT_EQ(inst[0].radius[0], 2);
  EXPECT_EQ(inst[0].radius[1], 3);
  EXPECT_EQ(inst[0].radius[2], 1);
  EXPECT_EQ(inst[0].radius[3], 4);
  EXPECT_EQ(inst[0].blur, -2);
  EXPECT_EQ(inst[0].rotation, 0.5f);
  EXPECT_EQ(inst[0].mode, 0.0f);
  EXPECT_EQ(inst[0].clip_r, -1.0f);
  // Glyph: uv carried, zero radii, mode 1.
  EXPECT_EQ(inst[1].mode, 1.0f);
  EXPECT_EQ(inst[1].uv_min[1], 0.2f);
  EXPECT_EQ(inst[1].uv_max[0], 0.3f);
  EXPECT_EQ(inst[1].radius[0], 0);
  // Image under a rounded clip: one radius everywhere, clip handed to the shader.
  EXPECT_EQ(inst[2].mode, 2.0f);
  EXPECT_EQ(inst[2].radius[3], 7);
  EXPECT_EQ(inst[2].clip_r, 6);
  EXPECT_EQ(inst[2].clip[2], 50);
  // A square clip is the scissor's job.
  EXPECT_EQ(inst[3].clip_r, -1.0f);
  EXPECT_EQ(inst[3].clip[2], 0);
}

TEST(RendererRules, BatchesSplitOnlyWhereTheClipRectangleChanges) {
  DrawList dl;
  const float r0[4] = {0, 0, 0, 0};
  auto rect = [&] { push_rect(dl, {0, 0, 1, 1}, r0, {1, 1, 1, 1}, 0, 0); };
  rect();
  rect();                                  // batch 0: no clip
  push_clip(dl, {0, 0, 100, 100}, 0);
  rect();
  pop_clip(dl);
  push_clip(dl, {0, 0, 100, 100}, 9);      // same rectangle, other radius: same batch
  rect();
  pop_clip(dl);
  push_clip(dl, {0, 0, 100, 100.5f}, 0);   // differs in one number: new batch
  rect();
  pop_clip(dl);
  rect();                                  // back to no clip: new batch
  std::vector<ScissorBatch> batches;
  build_scissor_batches(dl.cmds.data(), dl.cmds.size(), batches);
  ASSERT_EQ(batches.size(), 4u);
  const std::uint32_t ranges[4][2] = {{0, 2}, {2, 4}, {4, 5}, {5, 6}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(batches[i].first, ranges[i][0]) << i;
    EXPECT_EQ(batches[i].end, ranges[i][1]) << i;
  }
}

TEST(RendererRules, ScissorRectangles) {
  struct Case { float clip[4]; float scale; Scissor want; };
  const Case cases[] = {
      {{10.7f, 20.9f, 30.5f, 40.5f}, 1, {10, 20, 30, 40}},     // truncation
      {{10, 10, 20, 20}, 2, {20, 20, 40, 40}},                 // scaled to physical pixels
      {{250, 10, 50, 50}, 1, {200, 10, 0, 50}},                // wholly right: zero width
      {{180, 140, 50, 50}, 1, {180, 140, 20, 10}},             // cut at the right and bottom
      {{-30, -10, 50, 40}, 1, {0, 0, 20, 30}},                 // starts left of and above
      {{-80, 0, 50, 40}, 1, {0, 0, 0, 40}},                    // ends before the surface
      {{NAN, 0, NAN, 10}, 1, {0, 0, 0, 10}},                   // NaN draws nothing there
  };
  for (const auto& c : cases) {
    const Scissor s = clip_to_scissor(c.clip, c.scale, 200, 150);
    EXPECT_EQ(s.x, c.want.x) << c.clip[0];
    EXPECT_EQ(s.y, c.want.y) << c.clip[0];
    EXPECT_EQ(s.w, c.want.w) << c.clip[0];
    EXPECT_EQ(s.h, c.want.h) << c.clip[0];
  }
}

TEST(RendererRules, InstanceBufferGrowsByPowersOfTwoAndNeverShrinks) {
  EXPECT_EQ(grown_instance_capacity(256, 0), 256u);
  EXPECT_EQ(grown_instance_capacity(256, 256), 256u);
  EXPECT_EQ(grown_instance_capacity(256, 257), 512u);
  EXPECT_EQ(grown_instance_capacity(512, 10000), 16384u);
  EXPECT_EQ(grown_instance_capacity(16384, 3), 16384u);
}

TEST(RendererRules, SurfaceFormatAndCapture) {
  using F = gpu::TextureFormat;
  EXPECT_EQ(pick_surface_format({F::Bgra8UnormSrgb, F::Bgra8Unorm, F::Rgba8Unorm}), F::Bgra8Unorm);
  EXPECT_EQ(pick_surface_format({F::Rgba8UnormSrgb}), std::nullopt);
  EXPECT_EQ(capture_row_pitch(1920), 7680u);
  EXPECT_EQ(capture_row_pitch(5), 256u);
  EXPECT_EQ(capture_row_pitch(65), 512u);

  // Two rows of two pixels in 256-byte rows; blue-first bytes are swapped back, alpha forced.
  std::vector<std::uint8_t> padded(512, 0xee);
  const std::uint8_t px[4] = {0, 0, 255, 7};  // B, G, R, A: pure red
  for (int row = 0; row < 2; ++row)
    for (int x = 0; x < 2; ++x) std::copy(px, px + 4, padded.begin() + row * 256 + x * 4);
  std::vector<std::uint8_t> out;
  unpack_capture(padded.data(), 256, 2, 2, true, out);
  ASSERT_EQ(out.size(), 16u);
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(out[3], 255);
  unpack_capture(padded.data(), 256, 2, 2, false, out);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[2], 255);
}
