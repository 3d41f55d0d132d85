// Lines and lit balls read back from the draw list.
#include <gtest/gtest.h>

#include <cmath>

#include "base/angles.h"
#include "kit/colors.h"
#include "kit/line.h"
#include "kit/lit_ball.h"
#include "kit_cmds.h"

using namespace kavix;
using kit_test::rect_cmds;

namespace {
constexpr Direction kFront{0, 0, -1};
}  // namespace

TEST(KitLines, ALineIsOneCapsuleAsLongAsItsSegment) {
  struct Case { float x0, y0, x1, y1; float x, y, w, h, rotation; };
  const Case cases[] = {
      {0, 0, 10, 0, 0, -1, 10, 2, 0},
      {0, 0, 0, 10, -5, 4, 10, 2, kPi / 2},
      {5, 5, 5, 5, 4.995f, 4, 0.01f, 2, 0},  // zero length still draws, 0.01 px long
  };
  for (const Case& c : cases) {
    DrawList dl;
    draw_line(dl, c.x0, c.y0, c.x1, c.y1, 2, kAccent);
    const auto cmds = rect_cmds(dl);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_NEAR(cmds[0].x, c.x, 1e-5f);
    EXPECT_NEAR(cmds[0].y, c.y, 1e-5f);
    EXPECT_NEAR(cmds[0].w, c.w, 1e-6f);
    EXPECT_EQ(cmds[0].h, c.h);
    EXPECT_EQ(cmds[0].radii[2], 1.0f);
    EXPECT_NEAR(cmds[0].rotation, c.rotation, 1e-6f);
  }
}

TEST(KitLines, LitBallLayersBySize) {
  struct Case {
    const char* what;
    float r, alpha, glow;
    std::size_t commands;
  };
  const Case cases[] = {
      {"radius 0.5", 0.5f, 1, 0, 0},
      {"alpha 0", 10, 0, 0, 0},
      {"radius 2.9: halo and a flat disc", 2.9f, 1, 0, 2},
      {"radius 2.9 with glow", 2.9f, 1, 1, 3},
      // halo, base, bounce, body, highlight, a 10-segment rim arc, two spot discs
      {"radius 20", 20, 1, 0, 17},
      {"glow 0.01 adds no outer glow", 20, 1, 0.01f, 17},
      {"glow 0.02 adds it", 20, 1, 0.02f, 18},
  };
  for (const Case& c : cases) {
    DrawList dl;
    draw_lit_ball(dl, 0, 0, c.r, kAccent, c.alpha, c.glow, kPreviewLight, kPreviewView);
    EXPECT_EQ(dl.cmds.size(), c.commands) << c.what;
    EXPECT_TRUE(dl.clips.empty()) << c.what;
  }

  DrawList glow;
  draw_lit_ball(glow, 0, 0, 20, Color{0.5f, 0.5f, 0.5f, 0.5f}, 1, 0.02f, kPreviewLight, kPreviewView);
  const auto g = rect_cmds(glow)[0];
  EXPECT_NEAR(g.w, 50, 1e-4f);
  EXPECT_NEAR(g.color.r, 0.5f + 0.5f * 0.0024f, 1e-6f);
  EXPECT_NEAR(g.color.a, 0.35f * 0.02f * (0.5f + 0.5f * 0.0024f), 1e-6f);
}

TEST(KitLines, LitBallShadingFollowsTheLight) {
  // The preview light: facing k ≈ 0.779, body and highlight toward the upper left, a spot.
  DrawList dl;
  draw_lit_ball(dl, 100, 100, 20, kAccent, 1, 0, kPreviewLight, kPreviewView);
  auto c = rect_cmds(dl);
  ASSERT_EQ(c.size(), 17u);
  EXPECT_NEAR(c[3].w / 2, 13.1953f, 1e-3f);  // lit body: (0.18 (1 - k) + 0.62) x 20
  EXPECT_LT(c[3].cx(), 100);
  EXPECT_LT(c[3].cy(), 100);
  EXPECT_GT(c[2].cx(), 100);  // bounce light on the far side
  EXPECT_LT(c[4].cx(), c[3].cx());
  EXPECT_LT(c[15].cx(), 100);  // specular spot
  EXPECT_NEAR(c[16].w, 2.8f, 1e-5f);
  EXPECT_NEAR(c[1].color.r, 0.2f, 1e-6f);  // dark base
  for (std::size_t i = 1; i < 15; ++i) EXPECT_EQ(dl.cmds[i].clip_radius, 20.0f) << i;
  EXPECT_EQ(dl.cmds[0].has_clip, 0u);
  EXPECT_EQ(dl.cmds[15].has_clip, 0u);

  // Light along the view axis: concentric discs, the rim arc centred on +x, the spot centred.
  DrawList axis;
  draw_lit_ball(axis, 100, 100, 20, kAccent, 1, 0, kFront, kFront);
  c = rect_cmds(axis);
  ASSERT_EQ(c.size(), 17u);
  for (std::size_t i : {2u, 3u, 4u, 15u}) {
    EXPECT_NEAR(c[i].cx(), 100, 1e-4f) << i;
    EXPECT_NEAR(c[i].cy(), 100, 1e-4f) << i;
  }
  EXPECT_NEAR(c[5].rotation + c[14].rotation, kPi, 1e-5f);  // first and last segment mirror about 0

  // Light from behind (light = −view): no spot.
  DrawList behind;
  draw_lit_ball(behind, 100, 100, 20, kAccent, 1, 0, Direction{0, 0, 1}, kFront);
  EXPECT_EQ(behind.cmds.size(), 15u);
}

TEST(KitLines, LitBallClipsInsideAnEnclosingClipAndRestoresIt) {
  DrawList dl;
  push_clip(dl, {0, 0, 105, 200}, 4);
  draw_lit_ball(dl, 100, 100, 20, kAccent, 1, 0, kPreviewLight, kPreviewView);
  ASSERT_EQ(dl.clips.size(), 1u);
  EXPECT_EQ(dl.clips.back().rect.w, 105.0f);
  const DrawCmd& base = dl.cmds[1];
  EXPECT_EQ(base.clip[0], 80.0f);
  EXPECT_EQ(base.clip[2], 25.0f);  // cut at the enclosing clip's right edge
  EXPECT_EQ(base.clip_radius, 20.0f);

  DrawList target;
  draw_lit_target(target, 100, 100, 20, kAccent, 1, kPreviewLight);
  DrawList ball;
  draw_lit_ball(ball, 100, 100, 20, kAccent, 1, 0, kPreviewLight, kPreviewView);
  ASSERT_EQ(target.cmds.size(), ball.cmds.size());
  for (std::size_t i = 0; i < ball.cmds.size(); ++i)
    for (int j = 0; j < 14; ++j) EXPECT_EQ(target.cmds[i].payload[j], ball.cmds[i].payload[j]);
}
