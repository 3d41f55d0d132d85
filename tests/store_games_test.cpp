#include <gtest/gtest.h>

#include <cmath>

#include "games/field_of_view.h"
#include "games/game_table.h"
#include "store/settings.h"

using namespace kavix;

TEST(StoreGames, CmPer360) {
  EXPECT_NEAR(cm_per_360(0.35f, kGames[0].degrees_per_count, 800), 46.65306f, 1e-3f);
  EXPECT_NEAR(cm_per_360(1.0f, kGames[1].degrees_per_count, 400), 103.9091f, 1e-3f);
  EXPECT_FLOAT_EQ(cm_per_360(0.0f, 0.07f, 800), 360.0f / 0.000001f * 2.54f);  // no division by zero
  EXPECT_NEAR(radians_per_count(1.0f, 0.022f), 0.022f * 3.14159265f / 180.0f, 1e-9f);
  EXPECT_EQ(game_row(99).name, "TF2 / Source");
  EXPECT_EQ(fov_basis_label(kGames[2].basis), "Horizontal 4:3");
}

TEST(StoreGames, ScreenFieldOfView) {
  Settings s;  // Valorant, 103 at 16:9, matching on
  EXPECT_NEAR(screen_fov(s, 16.0f / 9.0f), 103.0f, 1e-3f);
  EXPECT_LT(screen_fov(s, 4.0f / 3.0f), 100.0f);
  EXPECT_FLOAT_EQ(screen_fov(s, 100.0f), 150.0f);  // a very wide area is held at 150
  s.game = 1;                                       // CS2: 90 at 4:3
  s.game_fov = 200.0f;                              // held to the game's range first
  EXPECT_NEAR(screen_fov(s, 4.0f / 3.0f), 90.0f, 1e-3f);
  s.fov_match = false;
  s.fov = 200.0f;  // own field of view: as stored, without the 30..150 range
  EXPECT_FLOAT_EQ(screen_fov(s, 1.0f), 200.0f);
}

TEST(StoreGames, ConvertsBetweenGames) {
  struct Case { std::size_t to; float fov; FovBasis basis; float want; bool changed; };
  const Case cases[] = {
      {0, 90.0f, FovBasis::Horizontal4x3, 103.0f, true},       // CS2 90 is about 106 in Valorant terms
      {3, 80.0f, FovBasis::Horizontal16x9, 80.0f, false},      // Call of Duty 80 to Overwatch 2
      {2, 103.0f, FovBasis::Horizontal16x9, 86.63f, false},    // Valorant 103 is Apex 86.6 (4:3)
      {4, 59.7f, FovBasis::Horizontal16x9, 60.0f, false},      // clamped by less than half a degree
      {4, 40.0f, FovBasis::Vertical, 65.81f, false},           // vertical 40 to horizontal 16:9
  };
  for (const auto& c : cases) {
    const FovConversion got = convert_game_fov(c.to, c.fov, c.basis);
    EXPECT_NEAR(got.fov, c.want, 0.05f) << c.to << " " << c.fov;
    EXPECT_EQ(got.changed, c.changed) << c.to << " " << c.fov;
  }
}
