// The card previews and the hero backdrop at given instants, read back from the draw list.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kit/card_preview.h"
#include "kit/hero_backdrop.h"
#include "kit_cmds.h"

using namespace kavix;
using kit_test::RectCmd;
using kit_test::rect_cmds;

namespace {

const Color kGreen{0.2f, 0.9f, 0.6f, 1};

struct Disc {
  float cx, cy, r;
};

// The discs (square, fully rounded, upright) of a draw list, in order.
std::vector<Disc> discs(const DrawList& dl) {
  std::vector<Disc> out;
  for (const RectCmd& c : rect_cmds(dl))
    if (c.w == c.h && c.radii[0] == c.w / 2 && c.rotation == 0) out.push_back({c.cx(), c.cy(), c.w / 2});
  return out;
}

bool has_disc(const std::vector<Disc>& ds, float cx, float cy, float r, float tol = 0.01f) {
  for (const Disc& d : ds)
    if (std::fabs(d.cx - cx) < tol && std::fabs(d.cy - cy) < tol && std::fabs(d.r - r) < tol) return true;
  return false;
}

// The aim point: the preview crosshair's own centre dot is its last command.
Disc aim_of(const DrawList& dl) { return discs(dl).back(); }

DrawList preview(std::uint64_t kind, float t, const Rect& r = {0, 0, 200, 120}, float alpha = 1,
                 const Color& colour = kGreen) {
  DrawList dl;
  draw_card_preview(dl, r, kind, t, colour, alpha);
  return dl;
}

}  // namespace

TEST(KitPictures, GridPreviewAtZeroAndAtSevenTenths) {
  DrawList dl = preview(0, 0);
  EXPECT_TRUE(dl.clips.empty());
  std::vector<float> bands;
  for (const RectCmd& c : rect_cmds(dl))
    if (c.h == 1 && c.w == 200 && c.x == 0) bands.push_back(c.y);
  const std::vector<float> want_bands = {84, 85.44f, 89.76f, 96.96f, 107.04f, 120};
  ASSERT_EQ(bands.size(), want_bands.size());
  for (std::size_t i = 0; i < bands.size(); ++i) EXPECT_NEAR(bands[i], want_bands[i], 1e-3f);

  auto ds = discs(dl);
  EXPECT_TRUE(has_disc(ds, 64, 21.6f, 0.55f));        // cell 0, the newest, just popping in (flat)
  EXPECT_TRUE(has_disc(ds, 64, 48, 1.05f * 11));      // cells 3 and 5: halos of radius-11 balls
  EXPECT_TRUE(has_disc(ds, 136, 48, 1.05f * 11));
  EXPECT_TRUE(has_disc(ds, 100, 21.6f, 4));           // cell 1, a spot
  EXPECT_FALSE(has_disc(ds, 64, 48, 4));
  Disc aim = aim_of(dl);
  EXPECT_NEAR(aim.cx, 100, 1e-3f);
  EXPECT_NEAR(aim.cy, 48, 1e-3f);

  dl = preview(0, 0.7f);
  ds = discs(dl);
  EXPECT_TRUE(has_disc(ds, 100, 21.6f, 1.05f * 11));  // cell 1, the aim's target
  EXPECT_TRUE(has_disc(ds, 64, 48, 1.05f * 11));      // cell 3
  EXPECT_TRUE(has_disc(ds, 64, 21.6f, 4));            // cell 0 is a spot again
  aim = aim_of(dl);
  EXPECT_NEAR(aim.cx, 100, 1e-3f);
  EXPECT_NEAR(aim.cy, 22.93f, 0.01f);
}

TEST(KitPictures, TrackReactionAndTheirCousins) {
  DrawList dl = preview(1, 0.7f);
  EXPECT_TRUE(has_disc(discs(dl), 142.42f, 27.24f, 12.6f, 0.02f));
  Disc aim = aim_of(dl);
  EXPECT_NEAR(aim.cx, 140.69f, 0.01f);
  EXPECT_NEAR(aim.cy, 26.85f, 0.01f);

  // Reaction: an empty ring in two steps of three, then a ball popping in.
  for (const float t : {1.3f, 2.5f}) {
    const auto c = rect_cmds(preview(4, t));
    bool ring = false;
    for (const RectCmd& r : c) ring |= r.blur == -1.5f && std::fabs(r.w - 33.5f) < 1e-4f;
    EXPECT_TRUE(ring) << t;
  }
  EXPECT_TRUE(has_disc(discs(preview(4, 3.8f)), 100, 48, 1.05f * 7.93f, 0.01f));

  // Any kind above 5 draws the reaction scene.
  const DrawList a = preview(4, 3.8f), b = preview(9, 3.8f);
  ASSERT_EQ(a.cmds.size(), b.cmds.size());
  for (std::size_t i = 0; i < a.cmds.size(); ++i)
    for (int j = 0; j < 14; ++j) EXPECT_EQ(a.cmds[i].payload[j], b.cmds[i].payload[j]);

  // Every kind stays inside the panel's clip and leaves the clip stack as it was.
  for (std::uint64_t kind = 0; kind < 6; ++kind) {
    dl = preview(kind, 1.1f);
    EXPECT_TRUE(dl.clips.empty());
    for (std::size_t i = 2; i < dl.cmds.size(); ++i) {
      const DrawCmd& cmd = dl.cmds[i];
      ASSERT_EQ(cmd.has_clip, 1u) << kind;
      ASSERT_TRUE(cmd.clip[0] >= 1 && cmd.clip[1] >= 1 && cmd.clip[0] + cmd.clip[2] <= 199 &&
                  cmd.clip[1] + cmd.clip[3] <= 119)
          << kind;
    }
  }
}

TEST(KitPictures, PreviewAlphasAndSceneSize) {
  const DrawList dl = preview(0, 0, {0, 0, 200, 120}, 0.5f, Color{0.2f, 0.9f, 0.6f, 0.8f});
  const auto c = rect_cmds(dl);
  EXPECT_NEAR(c[2].color.a, 0.052f, 1e-6f);  // the two glows
  EXPECT_NEAR(c[3].color.a, 0.024f, 1e-6f);
  EXPECT_NEAR(c[10].color.a, 0.0175f, 1e-6f);  // first perspective line
  EXPECT_NE(c[10].rotation, 0.0f);
  bool spot = false;
  for (const RectCmd& r : c) spot |= r.w == 8 && std::fabs(r.color.a - 0.035f) < 1e-6f;
  EXPECT_TRUE(spot);
  EXPECT_NEAR(c.back().color.a, 0.45f, 1e-6f);  // crosshair

  // A tall, narrow panel takes its scene size from the width: cells 27 px across, 19.8 down.
  const auto ds = discs(preview(0, 0.7f, {0, 0, 150, 200}));
  EXPECT_TRUE(has_disc(ds, 48, 60.2f, 4));   // cell 0
  EXPECT_TRUE(has_disc(ds, 102, 60.2f, 4));  // cell 2
}

TEST(KitPictures, HeroBackdropPlacesItsSpheres) {
  const std::array<float, kHeroSphereCount> in_place = {1, 1, 1, 1, 1, 1, 1};
  DrawList dl;
  draw_hero_backdrop(dl, {0, 0, 600, 260}, 24, in_place, 0, 0, 0);
  ASSERT_EQ(dl.cmds.size(), 37u);
  EXPECT_TRUE(dl.clips.empty());
  const auto c = rect_cmds(dl);
  EXPECT_EQ(c[0].radii[0], -24.0f);  // continuous corners at radius 24
  EXPECT_EQ(c[1].radii[0], 0.0f);
  // Sphere 0: cast shadow, contact shadow, rim, body, core.
  EXPECT_NEAR(c[2].cx(), 709.5f, 1e-3f);
  EXPECT_NEAR(c[2].cy(), -185.38f, 1e-3f);
  EXPECT_NEAR(c[2].w / 2, 443.3f, 1e-3f);
  EXPECT_NEAR(c[2].blur, 48.1f, 1e-3f);
  EXPECT_NEAR(c[4].cx(), 703, 1e-3f);
  EXPECT_NEAR(c[4].cy(), -199.68f, 1e-3f);
  EXPECT_NEAR(c[4].w / 2, 403, 1e-3f);
  EXPECT_NEAR(c[6].w / 2, 260, 1e-3f);
  EXPECT_NEAR(c[6].blur, 143, 1e-3f);
  EXPECT_NEAR(c[5].color.r, 0.9f * 0.174f, 1e-6f);  // body grey of level 0.72 × 0.2 + 0.03
  for (std::size_t i = 1; i < dl.cmds.size(); ++i) EXPECT_EQ(dl.cmds[i].clip_radius, 23.0f);

  // The unit comes from the width when the card is narrower than 1.7 times its height.
  struct Case { float w, h, unit; };
  for (const Case& k : {Case{500, 240, 240}, Case{300, 240, 300 / 1.7f}}) {
    DrawList d;
    draw_hero_backdrop(d, {0, 0, k.w, k.h}, 24, in_place, 0, 0, 0);
    EXPECT_NEAR(rect_cmds(d)[4].w / 2, 1.55f * k.unit, 1e-3f) << k.w;
  }
}

TEST(KitPictures, HeroSpheresSlideInWithTheirReveal) {
  // Sphere 0's rim centre for a reveal value, pointer to the right and up, t = 0.
  auto centre = [](float v) {
    std::array<float, kHeroSphereCount> reveal = {v, 1, 1, 1, 1, 1, 1};
    DrawList d;
    draw_hero_backdrop(d, {0, 0, 600, 260}, 24, reveal, 0, 1, 1);
    const auto c = rect_cmds(d);
    return std::array<float, 2>{c[4].cx(), c[4].cy()};
  };
  const float U = 260, n = std::hypot(1.55f, 1.25f);
  const auto out = centre(0);
  EXPECT_NEAR(out[0], 300 + U * (1.55f + 2.6f * 1.55f / n), 1e-2f);  // no drift, no lean
  EXPECT_NEAR(out[1], 130 - U * (1.25f + 2.6f * 1.25f / n), 1e-2f);
  const auto negative = centre(-3);
  EXPECT_EQ(negative[0], out[0]);
  EXPECT_EQ(negative[1], out[1]);
  const auto home = centre(1);
  EXPECT_NEAR(home[0], 300 + U * (1.55f + 0.012f), 1e-2f);  // leaning 0.012 U right
  EXPECT_NEAR(home[1], 130 - U * (1.25f + 0.012f + 0.018f), 1e-2f);
  const auto over = centre(1.2f);  // overshoots 0.2 × 2.6 U toward the centre
  EXPECT_NEAR(over[0], 300 + U * (1.55f + 1.2f * 0.012f - 0.2f * 2.6f * 1.55f / n), 1e-2f);
}
