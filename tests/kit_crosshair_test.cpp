// The player's crosshair as draw commands: the default crosshair command by command, then what
// each shape and flag adds.
#include <gtest/gtest.h>

#include <cmath>

#include "base/angles.h"
#include "kit/crosshair.h"
#include "kit_cmds.h"

using namespace kavix;
using kit_test::RectCmd;
using kit_test::rect_cmds;

namespace {
const Color kWhiteFull{1, 1, 1, 1};

struct Expect {
  float cx, cy, w, h, radius, rotation, blur;
  bool black;
};

void expect_cmd(const RectCmd& c, const Expect& e, int index) {
  EXPECT_NEAR(c.cx(), e.cx, 1e-4f) << index;
  EXPECT_NEAR(c.cy(), e.cy, 1e-4f) << index;
  EXPECT_NEAR(c.w, e.w, 1e-4f) << index;
  EXPECT_NEAR(c.h, e.h, 1e-4f) << index;
  for (float r : c.radii) EXPECT_NEAR(r, e.radius, 1e-5f) << index;
  EXPECT_NEAR(c.rotation, e.rotation, 1e-6f) << index;
  EXPECT_EQ(c.blur, e.blur) << index;
  EXPECT_EQ(c.color.r, e.black ? 0.0f : 1.0f) << index;
  EXPECT_NEAR(c.color.a, e.black ? 0.6f : 1.0f, 1e-6f) << index;
}
}  // namespace

TEST(KitCrosshair, TheDefaultCrosshairCommandByCommand) {
  DrawList dl;
  draw_crosshair(dl, 100, 100, CrosshairStyle{}, kWhiteFull, 0, 1, 1);
  const auto cmds = rect_cmds(dl);
  ASSERT_EQ(cmds.size(), 10u);
  // Outline in black: arms from 3 to 13 px out, 4 px thick (right, left, down, up), then the dot.
  const Expect want[] = {
      {108, 100, 10, 4, 2, 0, 0, true},        {92, 100, 10, 4, 2, kPi, 0, true},
      {100, 108, 10, 4, 2, kPi / 2, 0, true},  {100, 92, 10, 4, 2, -kPi / 2, 0, true},
      {100, 100, 4, 4, 2, 0, 0, true},
      // The crosshair itself: arms from 4 to 12 px out, 2 px thick, and a 1 px dot.
      {108, 100, 8, 2, 1, 0, 0, false},        {92, 100, 8, 2, 1, kPi, 0, false},
      {100, 108, 8, 2, 1, kPi / 2, 0, false},  {100, 92, 8, 2, 1, -kPi / 2, 0, false},
      {100, 100, 2, 2, 1, 0, 0, false},
  };
  for (int i = 0; i < 10; ++i) expect_cmd(cmds[static_cast<std::size_t>(i)], want[i], i);
}

TEST(KitCrosshair, ShapesAndFlags) {
  struct Case {
    const char* what;
    CrosshairShape shape;
    bool outline, centre_dot;
    std::size_t commands;
  };
  const Case cases[] = {
      {"cross", CrosshairShape::Cross, true, true, 10},
      {"cross without dot or outline", CrosshairShape::Cross, false, false, 4},
      {"dot always has its dot", CrosshairShape::Dot, true, false, 2},
      {"cross + dot always has its dot", CrosshairShape::CrossDot, false, false, 5},
      {"circle: outline ring, ring, dot", CrosshairShape::Circle, true, true, 3},
      {"circle without dot", CrosshairShape::Circle, true, false, 2},
      {"T has no upward arm", CrosshairShape::T, true, true, 8},
      {"unknown shape: the dot only", static_cast<CrosshairShape>(7), true, true, 2},
      {"unknown shape without dot: nothing", static_cast<CrosshairShape>(7), true, false, 0},
  };
  for (const Case& c : cases) {
    CrosshairStyle st;
    st.shape = c.shape;
    st.outline = c.outline;
    st.centre_dot = c.centre_dot;
    DrawList dl;
    draw_crosshair(dl, 0, 0, st, kWhiteFull, 0, 1, 1);
    EXPECT_EQ(dl.cmds.size(), c.commands) << c.what;
  }
}

TEST(KitCrosshair, DotSizesRingsAndSpread) {
  CrosshairStyle st;
  st.shape = CrosshairShape::Dot;
  st.outline = false;
  DrawList dot;
  draw_crosshair(dot, 0, 0, st, kWhiteFull, 0, 2, 1);  // l = 4: radius 1.6 × 2
  ASSERT_EQ(dot.cmds.size(), 1u);
  EXPECT_NEAR(rect_cmds(dot)[0].w, 6.4f, 1e-5f);

  // Circle: the outline ring and the ring on radius (gap + length/2) = 8; no outline behind its dot.
  st.shape = CrosshairShape::Circle;
  st.outline = true;
  DrawList circle;
  draw_crosshair(circle, 0, 0, st, kWhiteFull, 0, 1, 1);
  const auto c = rect_cmds(circle);
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].w, 20.0f);
  EXPECT_EQ(c[0].blur, -4.0f);
  EXPECT_EQ(c[0].color.r, 0.0f);
  EXPECT_EQ(c[1].w, 18.0f);
  EXPECT_EQ(c[1].blur, -2.0f);
  EXPECT_EQ(c[2].w, 2.0f);
  EXPECT_EQ(c[2].color.r, 1.0f);

  // The spread pushes the arms out only when the style says so.
  for (const bool spreads : {false, true}) {
    CrosshairStyle s;
    s.outline = false;
    s.spread = spreads;
    DrawList dl;
    draw_crosshair(dl, 0, 0, s, kWhiteFull, 5, 1, 1);
    EXPECT_NEAR(rect_cmds(dl)[0].cx(), spreads ? 13.0f : 8.0f, 1e-5f);
  }

  // Opacity and alpha scale the colour's alpha, clamped; the outline takes 0.6 of them.
  st = CrosshairStyle{};
  st.opacity = 0.5f;
  DrawList faint;
  draw_crosshair(faint, 0, 0, st, Color{1, 1, 1, 0.8f}, 0, 1, 4);
  EXPECT_NEAR(rect_cmds(faint)[0].color.a, 1.2f, 1e-6f);
  EXPECT_NEAR(rect_cmds(faint)[5].color.a, 0.8f, 1e-6f);
}
