/*
 * Pins down how the draw list records commands. Every draw call is stamped with the clip on top of
 * the clip stack at that moment. push_clip stores each new clip intersected with the one below it,
 * and pop_clip unwinds the stack. The tests also fix the position of each value in a command's
 * flat float payload, so a reader that indexes by position stays in step with the writer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "vantleui-render/draw_list.h"

using namespace kavix;

namespace {
const float kNoRadii[4] = {0, 0, 0, 0};
// Adds one opaque red rectangle with square corners and both trailing numbers at zero. Each call
// therefore adds exactly one command whose clip stamp can be checked.
void rect(DrawList& dl) { push_rect(dl, {1, 2, 3, 4}, kNoRadii, {1, 0, 0, 1}, 0, 0); }
}  // namespace

TEST(DrawList, StampsTheClipInForceAtAppendTime) {
  DrawList dl;
  rect(dl);
  push_clip(dl, {0, 0, 100, 100}, 8);
  rect(dl);
  push_clip(dl, {50, 50, 100, 100}, -3);
  rect(dl);
  pop_clip(dl);
  pop_clip(dl);
  pop_clip(dl);  // extra pop on an empty stack changes nothing
  rect(dl);
  // Four rectangles give four commands. Pushing and popping clips adds no commands; it only
  // changes how later appends are stamped.
  ASSERT_EQ(dl.cmds.size(), 4u);
  EXPECT_EQ(dl.cmds[0].has_clip, 0u);
  EXPECT_EQ(dl.cmds[0].clip[2], 0.0f);
  EXPECT_EQ(dl.cmds[1].has_clip, 1u);
  EXPECT_EQ(dl.cmds[1].clip_radius, 8.0f);
  EXPECT_EQ(dl.cmds[2].clip[0], 50.0f);   // nested clips intersect
  // Worked example: x from 50 to 150 meets 0 to 100 and leaves 50 to 100, so the width is 50. The
  // height works out the same way.
  EXPECT_EQ(dl.cmds[2].clip[2], 50.0f);
  EXPECT_EQ(dl.cmds[2].clip[3], 50.0f);
  EXPECT_EQ(dl.cmds[2].clip_radius, 0.0f);  // negative radius stored as 0
  EXPECT_EQ(dl.cmds[3].has_clip, 0u);
  EXPECT_TRUE(dl.clips.empty());
}

TEST(DrawList, ClipIntersections) {
  struct Case { Rect outer, inner, want; };
  // The expected rects are traced through the intersection. With x from 200 to 250 against 0 to
  // 100, the result keeps x at 200 with width clamped to 0. With x from -50 to 50 and y from -20
  // to 80, the result is 0 to 50 and 0 to 80. A NaN rect takes the outer rect unchanged.
  const Case cases[] = {
      {{0, 0, 100, 100}, {200, 0, 50, 50}, {200, 0, 0, 50}},      // wholly outside: zero width
      {{0, 0, 100, 100}, {-50, -20, 100, 100}, {0, 0, 50, 80}},   // starts left of and above
      {{10, 10, 80, 80}, {NAN, NAN, NAN, NAN}, {10, 10, 80, 80}}, // NaN inherits the enclosing clip
  };
  for (const auto& c : cases) {
    DrawList dl;
    push_clip(dl, c.outer, 0);
    // A NaN radius must come out as 0, just like the negative radius in the test above.
    push_clip(dl, c.inner, NAN);
    const ClipRect* top = current_clip(dl);
    EXPECT_EQ(top->rect.x, c.want.x);
    EXPECT_EQ(top->rect.y, c.want.y);
    EXPECT_EQ(top->rect.w, c.want.w);
    EXPECT_EQ(top->rect.h, c.want.h);
    EXPECT_EQ(top->radius, 0.0f);
  }
}

TEST(DrawList, PayloadLayoutPerKind) {
  DrawList dl;
  const float radii[4] = {1, 2, 3, 4};
  push_rect(dl, {10, 20, 30, 40}, radii, {0.1f, 0.2f, 0.3f, 0.4f}, 5, 0.5f);
  GlyphQuad g{{1, 2, 3, 4}, {1, 1, 1, 1}, {0.1f, 0.2f, 0.3f, 0.4f}};
  push_glyphs(dl, {g, g});
  push_glyphs(dl, {});
  push_image(dl, ImageQuad{{5, 6, 7, 8}, {1, 1, 1, 0.5f}, {0, 0, 0.25f, 0.25f}, 6});
  ASSERT_EQ(dl.cmds.size(), 4u);
  // A rectangle payload holds 14 floats in call order: x, y, w, h, then the four corner radii,
  // then the RGBA colour, then the two trailing numbers.
  const float want_rect[14] = {10, 20, 30, 40, 1, 2, 3, 4, 0.1f, 0.2f, 0.3f, 0.4f, 5, 0.5f};
  for (int i = 0; i < 14; ++i) EXPECT_EQ(dl.cmds[0].payload[i], want_rect[i]) << i;
  EXPECT_EQ(dl.cmds[1].kind, DrawKind::Glyph);
  // For a glyph, the third group of four floats starts at index 8.
  EXPECT_EQ(dl.cmds[1].payload[8], 0.1f);
  EXPECT_EQ(dl.cmds[3].kind, DrawKind::Image);
  // For an image, the last field lands at index 12. cmd_color reads that kind's colour from the
  // second group, so its alpha is 0.5.
  EXPECT_EQ(dl.cmds[3].payload[12], 6.0f);
  EXPECT_EQ(cmd_color(dl.cmds[3]).a, 0.5f);
}
