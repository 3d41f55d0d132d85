// The kit's shapes read back from the draw list: the corner rule, arcs, area fills, bars, cards,
// marks and shadows, with the numbers of their definitions.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "base/angles.h"
#include "kit/shapes.h"
#include "kit_cmds.h"

using namespace kavix;
using kit_test::rect_cmds;

namespace {
const Color kRed{1, 0, 0, 1};
}  // namespace

// A negative radius in the command asks for continuous corners; the radius is first clamped to
// half the shorter side, so 10 x 40 with r 8 becomes 5, which meets exactly and stays circular.
TEST(KitShapes, CornerRuleSendsContinuousCornersOnlyForLargeRadiiThatDoNotMeet) {
  struct Case { float w, h, r, sent; };
  const Case cases[] = {
      {100, 40, 8, -8},     // continuous
      {100, 40, 5, 5},      // small: circular
      {100, 40, 30, 20},    // clamped to half the height: a pill
      {100, 40, 19.6f, 19.6f},  // within 0.5 of meeting: circular
      {100, 40, 19.4f, -19.4f},
      {100, 40, -3, 0},
      {100, 40, NAN, 0},
      {10, 40, 8, 5},       // clamped to half the width
  };
  for (const Case& c : cases) {
    DrawList dl;
    fill_rounded_rect(dl, {0, 0, c.w, c.h}, c.r, kRed);
    const auto cmds = rect_cmds(dl);
    ASSERT_EQ(cmds.size(), 1u);
    // All four corners carry the same value.
    for (float r : cmds[0].radii) EXPECT_FLOAT_EQ(r, c.sent) << c.w << "x" << c.h << " r " << c.r;
  }
}

// The fill is inset by the border width on every side: 10 + 1, 20 + 1, 100 - 2, 40 - 2.
TEST(KitShapes, BorderedRectIsTheBorderThenTheInsetFill) {
  DrawList dl;
  const Color fill{0, 0, 1, 1};
  fill_bordered_rect(dl, {10, 20, 100, 40}, 1, kRed, fill);
  const auto cmds = rect_cmds(dl);
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_EQ(cmds[0].radii[0], 1.0f);
  EXPECT_EQ(cmds[0].color.r, 1.0f);
  EXPECT_EQ(cmds[1].x, 11.0f);
  EXPECT_EQ(cmds[1].y, 21.0f);
  EXPECT_EQ(cmds[1].w, 98.0f);
  EXPECT_EQ(cmds[1].h, 38.0f);
  EXPECT_EQ(cmds[1].radii[0], 0.0f);
  EXPECT_EQ(cmds[1].color.b, 1.0f);
}

// The segment count grows with the arc's length, radius times sweep: a full circle gives 12
// segments at radius 10 and 160 at radius 300.
TEST(KitShapes, ArcSegmentCountFollowsItsLength) {
  struct Case { float radius, sweep; std::size_t segments; };
  const Case cases[] = {
      {0.5f, 2 * kPi, 0},  // too small: nothing
      {10, 2 * kPi, 12},
      {300, 2 * kPi, 160},
      {8, 0.1f, 6},        // the minimum
      {50, -kPi, 31},      // a negative sweep counts by its size
  };
  for (const Case& c : cases) {
    DrawList dl;
    // The arguments after the centre are the radius, a 2 px thickness, a start angle of 0 and the
    // sweep.
    draw_arc(dl, 0, 0, c.radius, 2, 0, c.sweep, kRed);
    EXPECT_EQ(dl.cmds.size(), c.segments) << c.radius << " " << c.sweep;
  }
}

TEST(KitShapes, ArcSegmentsAreTangentCapsulesThatOverlap) {
  DrawList dl;
  draw_arc(dl, 100, 50, 10, 2, 0, 2 * kPi, kRed);
  const auto cmds = rect_cmds(dl);
  ASSERT_EQ(cmds.size(), 12u);
  const float step = 2 * kPi / 12;
  // Each capsule spans its step of arc, 10 x step, plus 0.6 px at each end so neighbours overlap:
  // 1.2 + 2π·10/12 ≈ 6.436 px.
  const float len = 0.6f * 2 + step * 10;
  for (std::size_t i = 0; i < cmds.size(); ++i) {
    // Each capsule is centred on the middle angle of its step, on the circle.
    const float a = (static_cast<float>(i) + 0.5f) * step;
    EXPECT_NEAR(cmds[i].cx(), 100 + 10 * std::cos(a), 1e-4f);
    EXPECT_NEAR(cmds[i].cy(), 50 + 10 * std::sin(a), 1e-4f);
    EXPECT_NEAR(cmds[i].w, len, 1e-5f);
    EXPECT_EQ(cmds[i].h, 2.0f);
    // A corner radius of half the 2 px height gives round caps.
    EXPECT_EQ(cmds[i].radii[0], 1.0f);
    // The capsule is turned to lie along the tangent, a quarter turn past its angle.
    EXPECT_NEAR(cmds[i].rotation, a + kPi / 2, 1e-5f);
  }
}

// The 10 px line is cut into 3 px columns, 3 + 3 + 3 + 1; each column stacks 14 faint layers from
// the line at y 10 toward the baseline at 50.
TEST(KitShapes, AreaFillStacksFourteenLayersPerThreePixelColumn) {
  const std::vector<std::array<float, 2>> line = {{0, 10}, {10, 10}};
  struct Case { float limit; std::vector<float> widths; };
  const Case cases[] = {
      {100, {3, 3, 3, 1}},  // a chart 10 px wide
      {6, {3, 3}},          // cut at the limit
      {-1, {}},             // the limit left of the first point
  };
  for (const Case& c : cases) {
    DrawList dl;
    area_fill(dl, line, 50, c.limit, 1);
    const auto cmds = rect_cmds(dl);
    ASSERT_EQ(cmds.size(), 14 * c.widths.size()) << c.limit;
    for (std::size_t col = 0; col < c.widths.size(); ++col) {
      for (int j = 1; j <= 14; ++j) {
        const auto& r = cmds[col * 14 + static_cast<std::size_t>(j - 1)];
        EXPECT_EQ(r.x, 3.0f * static_cast<float>(col));
        EXPECT_EQ(r.w, c.widths[col]);
        EXPECT_EQ(r.y, 10.0f);
        // Layer j reaches j / 14 of the 40 px between the line and the baseline.
        EXPECT_NEAR(r.h, 40.0f * static_cast<float>(j) / 14, 1e-4f);
        EXPECT_NEAR(r.color.a, 0.022f, 1e-6f);
      }
    }
  }
  // The layers run from the accent under the line toward (176, 24, 58) at the baseline.
  DrawList dl;
  area_fill(dl, line, 50, 100, 1);
  const auto cmds = rect_cmds(dl);
  // The fourteenth layer of the first column is the one that reaches the baseline.
  EXPECT_NEAR(cmds[13].color.r, 176 / 255.0f, 1e-4f);
  EXPECT_NEAR(cmds[13].color.g, 24 / 255.0f, 1e-4f);
  EXPECT_NEAR(cmds[13].color.b, 58 / 255.0f, 1e-4f);

  DrawList none;
  // A single point has no segment to fill under.
  area_fill(none, std::vector<std::array<float, 2>>{{0, 10}}, 50, 100, 1);
  // A point at infinite x gives no finite column, so nothing is drawn.
  area_fill(none, std::vector<std::array<float, 2>>{{0, 10}, {INFINITY, 10}}, 50, INFINITY, 1);
  EXPECT_TRUE(none.cmds.empty());
}

// The line rises from (0, 0) to a peak of (6, 60) and falls back to (12, 0); the 12 px limit gives
// four 3 px columns centred at 1.5, 4.5, 7.5 and 10.5.
TEST(KitShapes, AreaFillFollowsTheLineAtEachColumnCentre) {
  const std::vector<std::array<float, 2>> line = {{0, 0}, {6, 60}, {12, 0}};
  DrawList dl;
  area_fill(dl, line, 100, 12, 1);
  const auto cmds = rect_cmds(dl);
  ASSERT_EQ(cmds.size(), 4u * 14);
  // Each column takes the first segment whose end is at or right of its left edge, at its centre
  // (clamped to that segment): the column starting on the vertex at x = 6 stays on the first.
  const float want[] = {15, 45, 60, 15};
  for (std::size_t col = 0; col < 4; ++col) EXPECT_NEAR(cmds[col * 14].y, want[col], 1e-4f) << col;
}

// Three bars stand 5 px apart from x 10, 5, 8 and 11 px tall, on a bottom edge at y 100; level 9
// lights all three like level 3.
TEST(KitShapes, LevelBarsLightUpToTheLevel) {
  for (std::uint8_t level : {0, 1, 2, 3, 9}) {
    DrawList dl;
    EXPECT_EQ(draw_level_bars(dl, 10, 100, level, Color{1, 0, 0, 0.5f}, 2), 13.0f);
    const auto cmds = rect_cmds(dl);
    ASSERT_EQ(cmds.size(), 3u);
    const float heights[] = {5, 8, 11};
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(cmds[k].x, 10 + 5.0f * static_cast<float>(k));
      EXPECT_EQ(cmds[k].y + cmds[k].h, 100.0f);
      EXPECT_EQ(cmds[k].h, heights[k]);
      const bool lit = level > k;
      // A lit bar keeps the given colour; an unlit one has green 1 and alpha 0.14, whatever colour
      // was passed in.
      EXPECT_EQ(cmds[k].color.g, lit ? 0.0f : 1.0f) << int(level) << " bar " << k;
      EXPECT_FLOAT_EQ(cmds[k].color.a, lit ? 0.5f : 0.14f);  // alpha 2 counts as 1
    }
  }
}

// A half-diagonal of 10 gives a square of side √2 x 10, turned a quarter of a right angle, with
// corners 12 % of its side.
TEST(KitShapes, DiamondAndLogoMark) {
  DrawList dl;
  fill_diamond(dl, 50, 50, 10, Color{0, 0, 0, 0.5f});
  auto cmds = rect_cmds(dl);
  ASSERT_EQ(cmds.size(), 2u);
  const float g = std::sqrt(2.0f) * 10;
  EXPECT_NEAR(cmds[0].w, g, 1e-5f);
  EXPECT_NEAR(cmds[0].radii[0], 0.12f * g, 1e-5f);
  EXPECT_NEAR(cmds[0].rotation, kPi / 4, 1e-6f);
  // The highlight sits 2 px left of the centre at 42 % of the side, with red 0.45 and the
  // diamond's alpha.
  EXPECT_NEAR(cmds[1].cx(), 48, 1e-4f);
  EXPECT_NEAR(cmds[1].w, 0.42f * g, 1e-5f);
  EXPECT_NEAR(cmds[1].color.r, 0.45f, 1e-6f);
  EXPECT_EQ(cmds[1].color.a, 0.5f);

  DrawList mark;
  draw_logo_mark(mark, 0, 0, 20, 1, 0);
  cmds = rect_cmds(mark);
  // trunc(20 × 1.6π / 5) = 20 ticks, then the orange centre.
  ASSERT_EQ(cmds.size(), 21u);
  // Each tick is 0.34 times the mark's size long.
  EXPECT_NEAR(cmds[0].h, 0.34f * 20, 1e-5f);
  EXPECT_NEAR(cmds[20].w, 12, 1e-5f);
  EXPECT_NEAR(cmds[20].color.g, 0.416f, 1e-6f);
  // The gap is centred just right of the top: no tick lies between −122° and −50°.
  for (std::size_t i = 0; i < 20; ++i) {
    const float a = std::atan2(cmds[i].cy(), cmds[i].cx());
    // −2.13 and −0.87 rad are the −122° and −50° bounds of the gap.
    EXPECT_FALSE(a > -2.13f && a < -0.87f) << i;
  }
}

TEST(KitShapes, CardScrimAndGlowCardStayInsideTheirOwnClip) {
  DrawList dl;
  push_clip(dl, {0, 0, 1000, 1000}, 0);
  // The scrim pushes and pops its own clip, so only the outer one remains afterwards.
  draw_card_scrim(dl, {100, 100, 200, 100}, 20);
  ASSERT_EQ(dl.clips.size(), 1u);
  auto cmds = rect_cmds(dl);
  ASSERT_EQ(cmds.size(), 1u);
  // The scrim is 124 px wide, starting 0.12 of its width left of the card; its corner radius of 43
  // is half its 86 px height.
  EXPECT_NEAR(cmds[0].x, 100 - 0.12f * 124, 1e-4f);
  EXPECT_NEAR(cmds[0].y, 107, 1e-4f);
  EXPECT_NEAR(cmds[0].w, 124, 1e-4f);
  EXPECT_NEAR(cmds[0].h, 86, 1e-4f);
  EXPECT_NEAR(cmds[0].radii[0], 43, 1e-4f);
  EXPECT_NEAR(cmds[0].blur, 22, 1e-4f);
  EXPECT_EQ(cmds[0].color.a, 0.78f);
  // Its clip sits 1 px inside the card's left edge, with a radius of 20 - 1 = 19.
  EXPECT_EQ(dl.cmds[0].clip[0], 101.0f);
  EXPECT_EQ(dl.cmds[0].clip_radius, 19.0f);

  DrawList card;
  // The three commands are an outer body with continuous corners of 18, an inner one with 17, and
  // a faint round glow 70 px above the top, clipped to the inner shape's radius of 17.
  draw_glow_card(card, {0, 0, 300, 200}, Color{0, 1, 0, 1}, 1);
  ASSERT_EQ(card.cmds.size(), 3u);
  EXPECT_TRUE(card.clips.empty());
  cmds = rect_cmds(card);
  EXPECT_EQ(cmds[0].radii[0], -18.0f);
  EXPECT_NEAR(cmds[0].color.r, 0.78f, 1e-6f);
  // The expected alpha works out to 0.12 + 0.1936 = 0.3136.
  EXPECT_NEAR(cmds[0].color.a, 0.12f + 0.22f * 0.88f, 1e-6f);
  EXPECT_EQ(cmds[1].radii[0], -17.0f);
  EXPECT_EQ(cmds[2].y, -70.0f);
  EXPECT_EQ(cmds[2].radii[0], 50.0f);
  EXPECT_NEAR(cmds[2].color.a, 0.07f, 1e-6f);
  EXPECT_EQ(card.cmds[2].has_clip, 1u);
  EXPECT_EQ(card.cmds[2].clip_radius, 17.0f);
}

// For a radius of 10, the first shadow is 18.4 px wide with a 5.5 px blur and alpha 0.42, the
// second 11 px wide with alpha 0.3.
TEST(KitShapes, BallShadowsAndTheShadowedBall) {
  DrawList dl;
  draw_ball_shadow(dl, 0, 0, 10, 1);
  auto cmds = rect_cmds(dl);
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_NEAR(cmds[0].w, 18.4f, 1e-5f);
  EXPECT_NEAR(cmds[0].color.a, 0.42f, 1e-6f);
  EXPECT_NEAR(cmds[0].blur, 5.5f, 1e-5f);
  EXPECT_NEAR(cmds[1].w, 11, 1e-5f);
  EXPECT_NEAR(cmds[1].color.a, 0.3f, 1e-6f);

  DrawList ball;
  draw_shadowed_ball(ball, 100, 100, 10, kRed, 1);
  cmds = rect_cmds(ball);
  ASSERT_GT(cmds.size(), 4u);
  // The ball's first shadow is offset by (3, 4.2) from its centre, and its alphas 0.21 and 0.15
  // are half those of the plain ball shadow.
  EXPECT_NEAR(cmds[0].cx(), 103, 1e-4f);
  EXPECT_NEAR(cmds[0].cy(), 104.2f, 1e-4f);
  EXPECT_NEAR(cmds[0].color.a, 0.21f, 1e-6f);
  EXPECT_NEAR(cmds[1].color.a, 0.15f, 1e-6f);

  DrawList tiny;
  // A ball of radius 0.4 and a circle of radius 0 draw nothing at all.
  draw_shadowed_ball(tiny, 100, 100, 0.4f, kRed, 1);
  fill_circle(tiny, 0, 0, 0, kRed);
  EXPECT_TRUE(tiny.cmds.empty());
}
