// The start-up intro read back from the draw list: what shows when, the crosshair's gap, the
// status lines for each kind of player, the iris, the bars, the aim's path and the narrow window.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kit/colors.h"
#include "kit/text.h"
#include "kit_cmds.h"
#include "menu/intro.h"

using namespace kavix;
using kit_test::RectCmd;
using kit_test::rect_cmds;

namespace {

constexpr float kW = 1920, kH = 1080;

IntroSummary player(std::size_t runs, bool ranked) {
  IntroSummary s;
  if (ranked) {
    s.tier_name = "Gold";
    s.tier_color = Color{1.0f, 0x2c / 255.0f, 0.5f, 1};
  }
  s.drill_count = 64;
  s.run_count = runs;
  s.cm360 = 34.64f;
  return s;
}

// One intro frame drawn with the fake measurer (every character 10 px wide).
struct IntroFrame {
  kit_test::FakeMeasure measure;
  DrawList dl;
  IntroFrame(float t, float w = kW, float h = kH, const IntroSummary& s = player(12, true)) {
    dl.measurer = &measure;
    draw_intro(dl, t, w, h, s);
  }
  std::vector<RectCmd> rects() const { return rect_cmds(dl); }
  std::vector<kit_test::FakeMeasure::Layout> texts_of_size(float size) const {
    std::vector<kit_test::FakeMeasure::Layout> out;
    for (const auto& l : measure.layouts)
      if (l.size == size) out.push_back(l);
    return out;
  }
};

bool same_rgb(const Color& a, const Color& b) {
  return std::fabs(a.r - b.r) < 1e-5f && std::fabs(a.g - b.g) < 1e-5f && std::fabs(a.b - b.b) < 1e-5f;
}

std::vector<RectCmd> background_rects(const IntroFrame& f) {
  std::vector<RectCmd> out;
  for (const RectCmd& r : f.rects())
    if (same_rgb(r.color, kBackground)) out.push_back(r);
  return out;
}

float distance(IntroPoint a, IntroPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

TEST(Intro, StartsWithTheBackgroundAloneAndDrawsNothingOnceFaded) {
  const IntroFrame start(0);
  ASSERT_EQ(start.dl.cmds.size(), 1u);
  const RectCmd bg = start.rects()[0];
  EXPECT_EQ(bg.x, -4.0f);
  EXPECT_EQ(bg.y, -4.0f);
  EXPECT_EQ(bg.w, kW + 8);
  EXPECT_EQ(bg.h, kH + 8);
  EXPECT_TRUE(same_rgb(bg.color, kBackground));
  EXPECT_TRUE(start.measure.layouts.empty());

  for (float t : {3.54f, 3.6f, 3.64f, 10.0f}) {
    const IntroFrame late(t);
    EXPECT_TRUE(late.dl.cmds.empty()) << "t " << t;
  }
}

TEST(Intro, IrisCoversTheWindowThenOpensAHoleOf144Bars) {
  const float d = std::hypot(kW, kH);
  struct Case { float t; std::size_t rects; float hole_min, hole_max; };
  const Case cases[] = {
      {2.83f, 1, 0, 0},              // the whole window, before the menu runs
      {2.84f, 144, 26, 26},          // the iris starts at the mark's radius
      {3.0f, 144, 27, d / 2},        // opening: the menu shows through the middle
      {3.4f, 144, d / 2, d},         // the hole holds the whole window
  };
  for (const Case& c : cases) {
    const IntroFrame f(c.t);
    const auto bg = background_rects(f);
    ASSERT_EQ(bg.size(), c.rects) << "t " << c.t;
    if (c.rects != 144) continue;
    // Bar 0 points right: its inner end is the hole's edge; every bar reaches 1.1 × d outward.
    EXPECT_EQ(bg[0].rotation, 0.0f);
    const float hole = bg[0].x - kW / 2;
    EXPECT_GE(hole, c.hole_min - 1e-3f) << "t " << c.t;
    EXPECT_LE(hole, c.hole_max + 1e-3f) << "t " << c.t;
    for (const RectCmd& bar : bg) {
      EXPECT_NEAR(bar.w, 1.1f * d, 1e-2f);
      EXPECT_NEAR(std::hypot(bar.cx() - kW / 2, bar.cy() - kH / 2), 0.55f * d + hole, 1e-2f);
    }
  }
}

TEST(Intro, CrosshairFadesInAtTheCentreClosesItsGapAndBloomsAfterTheLastShot) {
  const IntroAimPoints p = intro_aim_points(kW, kH);
  struct Case { float t; bool shown; float gap, gap_tolerance; IntroPoint at; float at_tolerance; };
  const Case cases[] = {
      {0.02f, false, 0, 0, {}, 0},
      {0.021f, true, 33, 1.2f, {kW / 2, kH / 2}, 0.01f},  // wide open at first
      {1.5f, true, 7, 0.05f, p[3], 4},                    // closed, on P4 (a spring's overshoot off) as the last flick starts
      {1.9f, true, 36.4f, 0.3f, {kW / 2, kH / 2}, 0.1f},  // bloomed after the centre shot
      {1.94f, false, 0, 0, {}, 0},
  };
  for (const Case& c : cases) {
    const IntroFrame f(c.t);
    // The crosshair's arms are the last four off-white 2.5 px strokes: right, left, down, up.
    std::vector<RectCmd> arms;
    for (const RectCmd& r : f.rects())
      if (r.h == 2.5f && same_rgb(r.color, kTextPrimary)) arms.push_back(r);
    if (!c.shown) {
      EXPECT_TRUE(arms.empty()) << "t " << c.t;
      continue;
    }
    ASSERT_GE(arms.size(), 4u) << "t " << c.t;
    const RectCmd right = arms[arms.size() - 4], left = arms[arms.size() - 3];
    const float gap = (right.x - (left.x + left.w)) / 2;
    EXPECT_NEAR(gap, c.gap, c.gap_tolerance) << "t " << c.t;
    EXPECT_NEAR((right.x + left.x + left.w) / 2, c.at.x, c.at_tolerance) << "t " << c.t;
    EXPECT_NEAR(right.cy(), c.at.y, c.at_tolerance) << "t " << c.t;
    EXPECT_GT(right.color.a, 0.0f);
  }
}

TEST(Intro, StatusLinesSayWhatWasLoadedOneAtATime) {
  const Color muted = kTextMuted;
  const Color gold{1.0f, 0x2c / 255.0f, 0.5f, 1};
  const Color toward_gold = mix_rgb(muted, gold, 0.8f);
  struct Case { float t; std::size_t runs; bool ranked; const char* text; Color color; std::size_t drills = 64; };
  const Case cases[] = {
      {0.1f, 0, false, nullptr, {}},  // the bottom block fades in from 0.15 s
      {0.3f, 0, false, "Setting up", muted},
      {0.7f, 0, false, "64 drills loaded", muted},
      {1.0f, 0, false, "No runs yet, fresh start", muted},
      {1.0f, 1, false, "1 run on record", muted},
      {1.0f, 1284, false, "1284 runs on record", muted},
      {1.25f, 5, true, "You're Gold", toward_gold},
      {1.25f, 0, false, "No rank yet, play a few drills", muted},
      {1.5f, 5, true, "Sens set to 34.6 cm/360", muted},
      {2.0f, 5, true, "64 drills ready", kTextPrimary},
      {2.8f, 5, true, "64 drills ready", kTextPrimary},  // fading with the block
      {2.95f, 5, true, nullptr, {}},
      {0.7f, 0, false, "1 drill loaded", muted, 1},
      {2.0f, 0, false, "1 drill ready", kTextPrimary, 1},
  };
  for (const Case& c : cases) {
    IntroSummary summary = player(c.runs, c.ranked);
    summary.drill_count = c.drills;
    const IntroFrame f(c.t, kW, kH, summary);
    const auto lines = f.texts_of_size(14.5f);
    if (c.text == nullptr) {
      EXPECT_TRUE(lines.empty()) << "t " << c.t;
      continue;
    }
    ASSERT_EQ(lines.size(), 1u) << "t " << c.t;
    EXPECT_EQ(lines[0].text, c.text);
    EXPECT_TRUE(same_rgb(lines[0].color, c.color)) << c.text;
    EXPECT_GT(lines[0].color.a, 0.0f) << c.text;
    EXPECT_NEAR(lines[0].x + 10.0f * static_cast<float>(lines[0].text.size()) / 2, kW / 2, 1e-3f) << "centred";
  }
  EXPECT_LT(IntroFrame(2.84f).texts_of_size(14.5f)[0].color.a, 0.6f) << "already fading at the skip";
}

TEST(Intro, BarsFillAtTheShotsFlashWhiteAndCountUpToAHundredPercent) {
  struct Case { float t; std::size_t tracks, fills, flashes; const char* percent; };
  const Case cases[] = {
      {0.1f, 0, 0, 0, nullptr},
      {0.3f, 5, 0, 0, "0%"},
      {0.6f, 5, 1, 1, nullptr},  // the first bar just filling, white
      {1.2f, 5, 3, 1, nullptr},
      {2.0f, 5, 5, 0, "100%"},
      {2.95f, 0, 0, 0, nullptr},
  };
  const float y0 = std::round(kH - 0.11f * kH);
  for (const Case& c : cases) {
    const IntroFrame f(c.t);
    std::size_t tracks = 0, fills = 0, flashes = 0;
    for (const RectCmd& r : f.rects()) {
      if (r.h != 3 || r.y != y0) continue;
      if (same_rgb(r.color, kWhite)) ++tracks;
      if (same_rgb(r.color, kAccent)) ++fills;
      if (same_rgb(r.color, kTextPrimary)) ++flashes;
    }
    EXPECT_EQ(tracks, c.tracks) << "t " << c.t;
    EXPECT_EQ(fills, c.fills) << "t " << c.t;
    EXPECT_EQ(flashes, c.flashes) << "t " << c.t;
    const auto percent = f.texts_of_size(11.5f);
    EXPECT_EQ(percent.size(), c.tracks == 0 ? 0u : 1u) << "t " << c.t;
    if (c.percent != nullptr && !percent.empty()) {
      EXPECT_EQ(percent[0].text, c.percent) << "t " << c.t;
    }
  }
}

TEST(Intro, AimLandsNearEachTargetWhenItsShotFallsAndEndsInTheCentre) {
  const IntroAimPoints p = intro_aim_points(kW, kH);
  const IntroPoint centre{kW / 2, kH / 2};
  EXPECT_EQ(intro_aim_pos(0, centre, p).x, centre.x);
  EXPECT_EQ(intro_aim_pos(0, centre, p).y, centre.y);
  for (std::size_t k = 0; k < 5; ++k) {
    const IntroPoint from = k == 0 ? centre : p[k - 1];
    const float flick = distance(p[k], from);
    // Settled on the previous point (within its spring's overshoot) when the flick starts, within
    // a tenth of the way at the shot.
    const float before = k == 0 ? 0.0f : distance(from, k == 1 ? centre : p[k - 2]);
    EXPECT_LE(distance(intro_aim_pos(kIntroFlickTimes[k], centre, p), from), 0.005f * before) << "flick " << k;
    const IntroPoint at_shot = intro_aim_pos(kIntroShotTimes[k], centre, p);
    EXPECT_LT(distance(at_shot, p[k]), 0.1f * flick) << "shot " << k;
    EXPECT_GT(distance(at_shot, p[k]), 0.0f) << "shot " << k << ": still landing";
  }
  EXPECT_LT(distance(intro_aim_pos(3.0f, centre, p), centre), 1e-3f);
  // Another start point moves only the first flick's origin.
  EXPECT_EQ(intro_aim_pos(0.1f, IntroPoint{5, 7}, p).x, 5.0f);
  EXPECT_LE(distance(intro_aim_pos(0.68f, IntroPoint{5, 7}, p), p[0]), 0.005f * distance(p[0], IntroPoint{5, 7}));
}

TEST(Intro, NarrowWindowScalesTheSceneByItsWidth) {
  struct Case { float w, h, s; };
  const Case cases[] = {
      {1920, 1080, 1080},  // wide: the height sets the scale
      {1000, 1080, 620},   // narrower than h / 0.62: 0.62 × w
      {600, 900, 372},
  };
  for (const Case& c : cases) {
    const IntroAimPoints p = intro_aim_points(c.w, c.h);
    const float cx = c.w / 2, cy = c.h / 2;
    EXPECT_NEAR(p[0].x, cx - 0.40f * c.s, 1e-3f);
    EXPECT_NEAR(p[0].y, cy - 0.17f * c.s, 1e-3f);
    EXPECT_NEAR(p[1].x, cx + 0.33f * c.s, 1e-3f);
    EXPECT_NEAR(p[1].y, cy - 0.25f * c.s, 1e-3f);
    EXPECT_NEAR(p[2].x, cx + 0.42f * c.s, 1e-3f);
    EXPECT_NEAR(p[2].y, cy + 0.15f * c.s, 1e-3f);
    EXPECT_NEAR(p[3].x, cx - 0.26f * c.s, 1e-3f);
    EXPECT_NEAR(p[3].y, cy + 0.23f * c.s, 1e-3f);
    EXPECT_EQ(p[4].x, cx);
    EXPECT_EQ(p[4].y, cy);
    // The first shot's burst ring (the only orange outline at 0.55 s) sits on P1.
    const IntroFrame f(0.55f, c.w, c.h);
    std::vector<RectCmd> rings;
    for (const RectCmd& r : f.rects())
      if (r.blur < 0 && same_rgb(r.color, kAccent)) rings.push_back(r);
    ASSERT_EQ(rings.size(), 1u) << c.w << "x" << c.h;
    EXPECT_NEAR(rings[0].cx(), p[0].x, 1e-3f);
    EXPECT_NEAR(rings[0].cy(), p[0].y, 1e-3f);
  }
}

TEST(Intro, MarkAndWordSitCentredTogetherWithTheLettersInPlace) {
  // The fake measurer makes "Kavix" 50 px wide: the mark (radius 26) moves left by
  // (50 + 76) / 2 − 26 = 37 px, so the word starts at cx − 37 + 50.
  const IntroFrame before(1.9f);
  EXPECT_TRUE(before.texts_of_size(62).empty());
  const IntroFrame f(2.45f);
  const auto letters = f.texts_of_size(62);
  ASSERT_EQ(letters.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(letters[i].text, std::string(1, "Kavix"[i]));
    EXPECT_NEAR(letters[i].x, kW / 2 - 37 + 50 + 10 * static_cast<float>(i), 0.3f) << i;
    EXPECT_NEAR(letters[i].top, kH / 2 + 0.7f * 62 / 2 - 0.9f * 62, 1.0f) << i;  // risen onto the baseline
    EXPECT_NEAR(letters[i].color.a, 1.0f, 1e-3f) << i;
  }
  EXPECT_TRUE(IntroFrame(2.78f).texts_of_size(62).empty()) << "gone before the iris opens";
}

TEST(Intro, BurstIsARingSpokesAndAnXThatEndInTurn) {
  struct Case { float tau; bool big; float alpha; std::size_t cmds; float ring_radius; };
  const Case cases[] = {
      {-0.01f, false, 1, 0, 0},        // not yet shot
      {0.0f, false, 1, 12, 11},        // ring, seven spokes, the X
      {0.0f, false, 0, 0, 0},          // invisible
      {0.2f, false, 1, 12, 0},
      {0.3f, false, 1, 8, 0},          // the X is gone
      {0.4f, false, 1, 1, 0},          // only the ring
      {0.42f, false, 1, 0, 0},
      {0.5f, true, 1, 1, 140.9f},      // a big ring lasts longer and reaches further
      {0.55f, true, 1, 0, 0},
  };
  for (const Case& c : cases) {
    DrawList dl;
    draw_intro_burst(dl, 100, 200, c.tau, 0.3f, c.big, c.alpha);
    ASSERT_EQ(dl.cmds.size(), c.cmds) << "tau " << c.tau;
    if (c.ring_radius > 0) {
      const RectCmd ring = rect_cmds(dl)[0];
      EXPECT_LT(ring.blur, 0.0f);
      EXPECT_NEAR(ring.w / 2, c.ring_radius, 0.1f) << "tau " << c.tau;
      EXPECT_EQ(ring.cx(), 100.0f);
      EXPECT_EQ(ring.cy(), 200.0f);
    }
  }
}

TEST(Intro, SpringsRiseFromZeroOvershootAndSettleAtOne) {
  const IntroSpring springs[] = {kSpringAim,   kSpringPop,   kSpringIris,      kSpringClose, kSpringBloom,
                                 kSpringShrink, kSpringSlide, kSpringBack,     kSpringSweep, kSpringCloseRing,
                                 kSpringTurn,  kSpringLetter, kSpringFill};
  for (const IntroSpring& s : springs) {
    EXPECT_NEAR(s.a_over_omega, s.a / s.omega, 1e-6f * s.a_over_omega) << "a " << s.a;
    EXPECT_EQ(spring_rise(s, 0), 0.0f);
    EXPECT_EQ(spring_rise(s, -1), 0.0f);
    float peak = 0;
    for (int i = 1; i <= 3000; ++i) peak = std::fmax(peak, spring_rise(s, static_cast<float>(i) / 1000));
    EXPECT_GE(peak, 1.0f) << "a " << s.a;
    EXPECT_LT(peak, 1.2f) << "a " << s.a;  // the targets pop in with the most bounce
    EXPECT_NEAR(spring_rise(s, 3), 1.0f, 1e-3f) << "a " << s.a;
  }
  struct Case { float x, smoothed; };
  const Case cases[] = {{-1, 0}, {0, 0}, {0.25f, 0.15625f}, {0.5f, 0.5f}, {1, 1}, {2, 1}, {NAN, 0}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(smooth(c.x), c.smoothed) << c.x;
}
