// The finder's proposal from finished series built by hand: the shift from the three speed
// buckets (peak or lean), the run weights, the flick correction, the vertical factor, the clamps
// and the game sensitivity the proposal comes to.
#include <gtest/gtest.h>

#include <cmath>

#include "finder/finder_plan.h"
#include "finder/finder_recommend.h"

using namespace kavix;

namespace {

using K = FinderDrillKind;

// A finished series around 40 cm/360 (vertical own_v): warm-ups scoring 100, then each run
// scoring by its speed bucket, with no motion data.
FinderState series(std::int64_t faster, std::int64_t middle, std::int64_t slower, float own_v = 40.0f) {
  FinderState f;
  f.phase = FinderPhase::Results;
  f.run_index = 15;
  f.own_cm = {40.0f, own_v};
  f.centre = std::log(40.0f);
  for (std::uint64_t n = 0; n < kFinderRunCount; ++n) {
    FinderRun r;
    r.kind = finder_run_kind(n);
    r.offset = finder_run_offset(n);
    r.test = finder_test_pair(f, r.offset);
    r.score = n < kFinderWarmups ? 100 : r.offset < 0 ? faster : r.offset > 0 ? slower : middle;
    f.runs.push_back(r);
  }
  return f;
}

}  // namespace

TEST(FinderRecommend, TheBestSpeedBucketShiftsTheCentre) {
  struct Case {
    const char* what;
    std::int64_t faster, middle, slower;
    float f, m, s;  // bucket mean weights
    float shift;
    bool peak;
  };
  const Case cases[] = {
      {"every run scored 0: equal buckets lean faster", 0, 0, 0, 0, 0, 0, -0.21f, false},
      {"the middle played best, both ends alike", 300, 500, 300, 0.5727f, 0.9545f, 0.5727f, 0.0f, true},
      {"the middle played best, the faster end next", 400, 500, 200, 0.7636f, 0.9545f, 0.3818f, -0.075f, true},
      {"a peak far past the faster end is held at 0.39", 1000, 800, 550, 0.8936f, 0.7149f, 0.4915f, -0.39f, true},
      {"better and better slower: no peak, lean slower", 200, 300, 400, 0.4667f, 0.7f, 0.9333f, 0.21f, false},
      {"the middle worst, faster best", 500, 200, 450, 0.9130f, 0.3652f, 0.8217f, -0.21f, false},
      {"the middle worst, slower best", 400, 200, 450, 0.8f, 0.4f, 0.9f, 0.21f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FinderResult r = finder_recommend(series(c.faster, c.middle, c.slower));
    EXPECT_NEAR(r.faster_weight, c.f, 1e-4f);
    EXPECT_NEAR(r.middle_weight, c.m, 1e-4f);
    EXPECT_NEAR(r.slower_weight, c.s, 1e-4f);
    EXPECT_EQ(r.peak_found, c.peak);
    EXPECT_EQ(r.correction, 0.0f);
    // Three quarters the shifted centre, one quarter the player's own.
    EXPECT_NEAR(r.h_cm, 40.0f * std::exp(0.75f * c.shift), 0.002f);
    EXPECT_NEAR(r.v_cm, r.h_cm, 1e-4f);
    EXPECT_NEAR(r.faster_cm, 29.633f, 0.001f);
    EXPECT_NEAR(r.middle_cm, 40.0f, 0.001f);
    EXPECT_NEAR(r.slower_cm, 53.994f, 0.001f);
  }
}

TEST(FinderRecommend, RunsWeighTheirScoreWithinTheirKindAndHowCleanTheyWere) {
  // Every run from 4 on scores 500 (the warm-ups' 100 stay out of the means). The faster runs
  // were clean: path efficiency for the flick kinds (2 counts as 1), on-target share for
  // Tracking. The other measure of each run says the opposite, and must not count.
  FinderState f = series(500, 500, 500);
  for (FinderRun& r : f.runs) {
    const bool clean = r.offset < 0;
    r.motion.quality = r.kind == K::Tracking ? (clean ? 0.0f : 1.0f) : (clean ? 2.0f : 0.0f);
    r.quality = r.kind == K::Tracking ? (clean ? 1.0f : 0.0f) : (clean ? 0.0f : 1.0f);
  }
  FinderResult r = finder_recommend(f);
  EXPECT_NEAR(r.faster_weight, 1.0f, 1e-6f);
  EXPECT_NEAR(r.middle_weight, 0.7f, 1e-6f);
  EXPECT_NEAR(r.slower_weight, 0.7f, 1e-6f);
  EXPECT_FALSE(r.peak_found);
  EXPECT_NEAR(r.h_cm, 40.0f * std::exp(0.75f * -0.21f), 0.002f);

  // A kind whose runs scored nothing weighs nothing; the others keep their weights.
  f = series(500, 500, 500);
  for (const std::size_t i : runs_of_kind(f, K::Tracking)) f.runs[i].score = 0;
  r = finder_recommend(f);
  EXPECT_NEAR(r.faster_weight, 0.7f * 3 / 4, 1e-6f);
  EXPECT_EQ(runs_of_kind(f, K::Tracking), (std::vector<std::size_t>{6, 10, 14}));
}

TEST(FinderRecommend, TooFewRunsOrAnEmptyBucketGiveNoShift) {
  // Only the warm-ups, flicking 0.1 past at the player's own 40 cm/360: no buckets, and the
  // flick correction alone moves the result.
  FinderState f = series(0, 0, 0);
  f.runs.resize(kFinderWarmups);
  for (FinderRun& r : f.runs) {
    r.motion.h_error = 0.1f;
    r.motion.h_weight = 3.0f;
  }
  FinderResult r = finder_recommend(f);
  EXPECT_EQ(r.faster_weight + r.middle_weight + r.slower_weight, 0.0f);
  EXPECT_FALSE(r.peak_found);
  EXPECT_NEAR(r.correction, 0.1f + 0.07257068f, 1e-6f);
  EXPECT_NEAR(r.h_cm, 41.763f, 0.002f);

  // Five runs: only the slower bucket has one, so it is reported but shifts nothing.
  f = series(500, 500, 500);
  f.runs.resize(kFinderWarmups + 1);
  r = finder_recommend(f);
  EXPECT_NEAR(r.slower_weight, 0.7f, 1e-6f);
  EXPECT_NEAR(r.h_cm, 40.0f, 0.001f);
}

TEST(FinderRecommend, FlickCorrectionTakesEveryRunAtItsTestValue) {
  struct Case {
    const char* what;
    int bucket;        // only the runs at this offset carry flick data: -1 faster, 0 centre, +1 slower
    float h_error;     // theirs
    float correction;  // log units
    float h_cm;
  };
  const float landed = -0.07257068f;  // an error that says "this test value is right"
  const Case cases[] = {
      {"runs at the centre say 0.1 slower", 0, 0.1f + landed, 0.1f, 35.036f},
      {"...each saying 0.25 at most", 0, 0.5f, 0.25f, 36.375f},
      {"slower runs that landed right", 1, landed, 0.3f, 36.832f},
      {"faster runs that landed right", -1, landed, -0.3f, 31.702f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FinderState f = series(0, 0, 0);
    for (FinderRun& r : f.runs) {
      if ((r.offset > 0.01f) - (r.offset < -0.01f) != c.bucket) continue;
      r.motion.h_error = c.h_error;
      r.motion.h_weight = r.kind == K::Tracking ? 2.5f : 9.0f;
    }
    const FinderResult r = finder_recommend(f);
    EXPECT_NEAR(r.correction, c.correction, 2e-6f);
    EXPECT_NEAR(r.h_cm, c.h_cm, 0.002f);
  }
  // A weight of 1 or less gives no correction.
  FinderState f = series(0, 0, 0);
  f.runs[4].motion.h_error = 0.2f;
  f.runs[4].motion.h_weight = 1.0f;
  EXPECT_EQ(finder_recommend(f).correction, 0.0f);
  EXPECT_FALSE(flick_correction(f.runs, std::log(40.0f)).has_value());
}

TEST(FinderRecommend, VerticalFlicksThatLandFurtherSlowTheVerticalTurn) {
  struct Case {
    const char* what;
    float v_minus_h;  // every flick run's vertical error less its horizontal one
    float v_weight;   // each flick run's vertical weight
    bool one_run;     // only run 4 has vertical data
    float own_v;
    float factor;     // of v_cm over own v / own h x h_cm
  };
  const Case cases[] = {
      {"0.2 further past", 0.2f, 3, false, 40, 1.1275f},
      {"0.2 shorter", -0.2f, 3, false, 40, 0.8869f},
      {"0.09 is too little to act on", 0.09f, 3, false, 40, 1.0f},
      {"0.11 acts", 0.11f, 3, false, 40, 1.0682f},
      {"the difference counts up to 0.25", 0.6f, 3, false, 40, 1.1618f},
      {"a weight sum of 2 is too little", 0.2f, 2, true, 40, 1.0f},
      {"a run's weight counts up to 4", 0.2f, 9, true, 40, 1.1275f},
      {"in the player's own proportion", 0.0f, 3, false, 20, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FinderState f = series(0, 0, 0, c.own_v);
    for (std::size_t i = 0; i < f.runs.size(); ++i) {
      FinderRun& r = f.runs[i];
      r.motion.h_error = -0.07257068f + std::log(40.0f / r.test.h);  // no flick correction
      r.motion.h_weight = 2.0f;
      // Tracking runs never take part, however far apart their axes are.
      if (r.kind == K::Tracking) {
        r.motion.v_error = 1.0f;
        r.motion.v_weight = 2.5f;
      } else if (!c.one_run || i == 4) {
        r.motion.v_error = *r.motion.h_error + c.v_minus_h;
        r.motion.v_weight = c.v_weight;
      }
    }
    const FinderResult r = finder_recommend(f);
    EXPECT_NEAR(r.correction, 0.0f, 1e-6f);
    EXPECT_NEAR(r.v_cm / r.h_cm, c.own_v / 40.0f * c.factor, 1e-4f);
  }
}

TEST(FinderRecommend, ResultsStayWithinTheirRanges) {
  FinderState f = series(200, 300, 400, 200);  // leans slower
  f.own_cm.h = 150.0f;
  f.centre = std::log(1000.0f);
  FinderResult r = finder_recommend(f);
  EXPECT_EQ(r.h_cm, 220.0f);
  EXPECT_EQ(r.v_cm, 260.0f);
  f = series(400, 300, 200, 8);  // leans faster
  f.own_cm.h = 8.0f;
  f.centre = std::log(4.0f);
  r = finder_recommend(f);
  EXPECT_EQ(r.h_cm, 6.0f);
  EXPECT_EQ(r.v_cm, 6.0f);
}

TEST(FinderRecommend, TheProposalInThePlayersGame) {
  struct Case {
    std::size_t game;
    float dpi;
    float h_cm, v_cm;
    float sens, ymul;
  };
  const Case cases[] = {
      {0, 800, 40, 30, 0.408f, 1.3333f},   // Valorant: 360 / (40 / 2.54 x 0.07 x 800), to 0.001
      {1, 400, 40, 40, 2.598f, 1.0f},      // CS2
      {3, 1600, 52, 26, 1.665f, 2.0f},     // Overwatch 2
      {0, 800, 40, 200, 0.408f, 0.3f},     // the multiplier stays within 0.3..3
      {0, 800, 40, 10, 0.408f, 3.0f},
      {4, 400, 20, 20, 17.318f, 1.0f},     // Call of Duty: a sensitivity above 10
      {4, 50, 20, 20, 99.999f, 1.0f},      // ...that the settings could not hold (138.545)
  };
  for (const Case& c : cases) {
    Settings s;
    s.game = c.game;
    s.dpi = c.dpi;
    FinderResult r;
    r.h_cm = c.h_cm;
    r.v_cm = c.v_cm;
    const FinderProposal p = finder_proposal(r, s);
    EXPECT_FLOAT_EQ(p.sens, c.sens) << c.game;
    EXPECT_NEAR(p.ymul, c.ymul, 1e-4f) << c.game;
  }
}
