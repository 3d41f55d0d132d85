// The twelve icons: how many commands each pushes, where a few of them land, and that the colour
// never changes the geometry.
#include <gtest/gtest.h>

#include <cmath>

#include "base/angles.h"
#include "kit/icons.h"
#include "kit_cmds.h"

using namespace kavix;
using kit_test::rect_cmds;

TEST(KitIcons, CommandCountsPerIcon) {
  struct Case { Icon icon; std::size_t commands; };
  // The counts fix each icon's command layout, so changing one icon's segment count fails only its
  // own row.
  const Case cases[] = {
      {Icon::Play, 23},       {Icon::Drills, 4},     {Icon::Progress, 4}, {Icon::Leaderboard, 3},
      {Icon::Signature, 19},  // three 6-segment arcs and the stem
      {Icon::Settings, 4},    {Icon::Quit, 7},       {Icon::Search, 2},   {Icon::Star, 10},
      {Icon::StarFilled, 80}, {Icon::Random, 10},    {Icon::Streak, 13},
  };
  // The table must list every icon, so a new Icon without a count fails here.
  ASSERT_EQ(std::size(cases), std::size_t{kIconCount});
  for (const Case& c : cases) {
    DrawList dl;
    draw_icon(dl, c.icon, 0, 0, Color{1, 1, 1, 1});
    EXPECT_EQ(dl.cmds.size(), c.commands) << int(c.icon);
  }
}

TEST(KitIcons, GeometryOfSearchPlayStarAndStreak) {
  DrawList search;
  draw_icon(search, Icon::Search, 100, 50, Color{1, 1, 1, 1});
  auto c = rect_cmds(search);
  // The lens is a fully rounded square 12.1 wide, centred at (98.5, 48.5), that is 1.5 up and left
  // of the icon's centre, with a negative blur of -1.7; its handle follows at 45 degrees toward
  // the lower right.
  EXPECT_NEAR(c[0].x, 92.45f, 1e-4f);
  EXPECT_NEAR(c[0].y, 42.45f, 1e-4f);
  EXPECT_NEAR(c[0].w, 12.1f, 1e-5f);
  EXPECT_NEAR(c[0].radii[0], 6.05f, 1e-5f);
  EXPECT_NEAR(c[0].blur, -1.7f, 1e-6f);
  EXPECT_NEAR(c[1].cx(), 104.55f, 1e-4f);
  EXPECT_NEAR(c[1].cy(), 54.55f, 1e-4f);
  EXPECT_NEAR(c[1].rotation, kPi / 4, 1e-6f);

  DrawList play;
  draw_icon(play, Icon::Play, 0, 0, Color{1, 1, 1, 1});
  c = rect_cmds(play);
  EXPECT_NEAR(c.back().w, 0.01f, 1e-6f);
  EXPECT_NEAR(c.back().cx(), 6.5f, 1e-5f);
  EXPECT_NEAR(c.back().cy(), 0, 1e-5f);
  EXPECT_NEAR(c.front().w, 13, 1e-5f);

  // The filled star draws its ten outline lines last, over the fan.
  DrawList star, filled;
  draw_icon(star, Icon::Star, 0, 0, Color{1, 1, 1, 1});
  draw_icon(filled, Icon::StarFilled, 0, 0, Color{1, 1, 1, 1});
  // Compares all 14 payload floats: StarFilled's 80 commands are 70 fan commands followed by the
  // same ten lines Star draws.
  for (std::size_t i = 0; i < 10; ++i)
    for (int j = 0; j < 14; ++j) EXPECT_EQ(filled.cmds[70 + i].payload[j], star.cmds[i].payload[j]);
  c = rect_cmds(star);
  // A rotated line starts at its centre minus half its width along its rotation; this traces the
  // first line back to (0, -6.8).
  EXPECT_NEAR(c[0].cx() - c[0].w / 2 * std::cos(c[0].rotation), 0, 1e-4f);  // starts at point 0, (0, −6.8)
  EXPECT_NEAR(c[0].cy() - c[0].w / 2 * std::sin(c[0].rotation), -6.8f, 1e-4f);

  DrawList streak;
  draw_icon(streak, Icon::Streak, 0, 0, Color{1, 1, 1, 1});
  c = rect_cmds(streak);
  EXPECT_NEAR(c.front().w, 7.8f, 1e-5f);
  EXPECT_NEAR(c.front().cy(), 5, 1e-5f);
  EXPECT_NEAR(c.back().w, 0.9f, 1e-5f);
  EXPECT_NEAR(c.back().cx(), 0.6f * std::sin(5.0f), 1e-5f);
  EXPECT_NEAR(c.back().cy(), -8, 1e-5f);
}

TEST(KitIcons, ColourAndClipNeverChangeTheGeometry) {
  // b has a clip pushed first, so each of its commands must carry has_clip while matching a's
  // geometry.
  for (std::uint8_t i = 0; i < kIconCount; ++i) {
    DrawList a, b;
    push_clip(b, {0, 0, 5, 5}, 2);
    draw_icon(a, static_cast<Icon>(i), 30, 40, Color{1, 1, 1, 1});
    draw_icon(b, static_cast<Icon>(i), 30, 40, Color{0.2f, 0.4f, 0.6f, 0.5f});
    ASSERT_EQ(a.cmds.size(), b.cmds.size());
    for (std::size_t k = 0; k < a.cmds.size(); ++k) {
      // Per rect_cmd, indices 0–7 are the rectangle and radii and 12–13 are blur and rotation;
      // 8–11 are colour, and of those only alpha (11) is checked.
      for (int j : {0, 1, 2, 3, 4, 5, 6, 7, 12, 13}) EXPECT_EQ(a.cmds[k].payload[j], b.cmds[k].payload[j]);
      EXPECT_EQ(b.cmds[k].payload[11], 0.5f);
      EXPECT_EQ(b.cmds[k].has_clip, 1u);
    }
  }
}
