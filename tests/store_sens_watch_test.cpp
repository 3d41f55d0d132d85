#include <gtest/gtest.h>

#include <cmath>

#include "games/game_table.h"
#include "store/motion_stats.h"
#include "store/sens_watch.h"
#include "store/settings.h"

using namespace kavix;

namespace {

MotionStats flicks(std::optional<float> h_error, float h_weight, std::optional<float> v_error = std::nullopt,
                   float v_weight = 0.0f) {
  MotionStats m;
  m.h_error = h_error;
  m.h_weight = h_weight;
  m.v_error = v_error;
  m.v_weight = v_weight;
  return m;
}

// A watch whose horizontal opinion is `cm` with plenty of weight, and no vertical evidence.
Settings watching(float cm, float sens, float dpi) {
  Settings s;
  s.sens = sens;
  s.dpi = dpi;
  s.watch.h_weight = 10.0f;
  s.watch.h_sum = std::log(cm) * 10.0f;
  s.watch.run_count = 5;
  return s;
}

// A run with only a tiny vertical reading: decays the horizontal sums alike, so the opinion holds.
const MotionStats kVerticalOnly = flicks(std::nullopt, 0.0f, 0.0f, 0.001f);

}  // namespace

TEST(StoreSensWatch, NeedsThreeRunsAndWeight) {
  Settings s;
  EXPECT_EQ(sens_advice(s).runs_needed, 3u);
  update_sens_watch(s, flicks(0.1f, 1.0f));
  update_sens_watch(s, flicks(0.1f, 1.0f));
  SensAdvice a = sens_advice(s);
  EXPECT_EQ(a.kind, SensAdviceKind::NotEnough);
  EXPECT_EQ(a.runs_needed, 1u);
  update_sens_watch(s, flicks(0.1f, 1.0f));  // three runs, weights far below 6
  a = sens_advice(s);
  EXPECT_EQ(a.kind, SensAdviceKind::NotEnough);
  EXPECT_EQ(a.runs_needed, 1u);
  update_sens_watch(s, MotionStats{});  // no mean error on either axis: nothing changes
  EXPECT_EQ(s.watch.run_count, 3u);
}

TEST(StoreSensWatch, FoldsOneRun) {
  Settings s;
  s.watch = {1, 1, 1, 1, 10, 10, 10, 10, 0, 0, 0};
  MotionStats m = flicks(std::nullopt, 0.0f, 0.1f, 2.0f);
  m.h_over = 2;
  m.h_short = 3;
  update_sens_watch(s, m);  // vertical only: still decays all eight, counts, adds horizontal counts
  const float c = cm_per_360(0.35f, 0.07f, 800.0f);
  EXPECT_FLOAT_EQ(s.watch.h_sum, 0.9f);
  EXPECT_FLOAT_EQ(s.watch.h_weight, 0.9f);
  EXPECT_FLOAT_EQ(s.watch.h_over, 11.0f);
  EXPECT_FLOAT_EQ(s.watch.h_short, 12.0f);
  EXPECT_FLOAT_EQ(s.watch.v_short, 9.0f);
  EXPECT_NEAR(s.watch.v_sum, 0.9f + (std::log(c) + 0.1f + 0.07257068f) * 2.0f, 1e-5f);
  EXPECT_EQ(s.watch.run_count, 1u);

  Settings big;
  update_sens_watch(big, flicks(1.0f, 10.0f));  // error counts at most 0.25, weight at most 6
  EXPECT_FLOAT_EQ(big.watch.h_weight, 6.0f);
  EXPECT_NEAR(big.watch.h_sum, (std::log(c) + 0.25f) * 6.0f, 1e-5f);
  Settings nan;
  update_sens_watch(nan, flicks(std::nanf(""), std::nanf("")));  // a NaN reading adds nothing
  EXPECT_EQ(nan.watch.h_weight, 0.0f);
  EXPECT_EQ(nan.watch.run_count, 1u);
}

TEST(StoreSensWatch, AdviceAndItsMessage) {
  // Valorant at 800 dpi with an opinion of 50 cm/360: 360 / (800 x 0.07 x 50 / 2.54) = 0.327.
  Settings s = watching(50.0f, 1.0f, 800.0f);
  SensAdvice a = sens_advice(s);
  ASSERT_EQ(a.kind, SensAdviceKind::Ready);
  EXPECT_FLOAT_EQ(a.sens, 0.327f);
  EXPECT_FLOAT_EQ(a.ymul, 1.0f);
  EXPECT_NEAR(a.h_cm, 50.0f, 1e-3f);
  EXPECT_TRUE(a.overshoot);  // the current 16 cm turns faster than the suggested 50: flicks land past
  EXPECT_EQ(sens_advice(watching(50.0f, 0.35f, 800.0f)).kind, SensAdviceKind::Close);

  struct Case { float cm; float sens; float dpi; const char* message; };
  const Case cases[] = {
      {20.9006f, 1.0f, 50.0f,
       "Your flicks keep stopping short. Kavix thinks 12.50 would suit you better. It's in Settings."},
      {32.6571f, 5.0f, 800.0f,
       "Your flicks keep landing past targets. Kavix thinks 0.500 would suit you better. It's in Settings."},
  };
  for (const auto& c : cases) {
    Settings w = watching(c.cm, c.sens, c.dpi);
    update_sens_watch(w, kVerticalOnly);
    EXPECT_EQ(w.watch_message.value_or("(none)"), c.message);
  }

  // The same suggestion is announced once; after applying it, the next one is announced again.
  s.watch_message.reset();
  update_sens_watch(s, kVerticalOnly);
  EXPECT_TRUE(s.watch_message);
  EXPECT_FLOAT_EQ(s.watch.announced, 0.327f);
  s.watch_message.reset();
  s.watch.h_sum += std::log(1.03f) * s.watch.h_weight;  // 3 % off: the same suggestion
  update_sens_watch(s, kVerticalOnly);
  EXPECT_FALSE(s.watch_message);
  s.watch.declined = 0.4f;
  EXPECT_EQ(apply_sens_advice(s), std::optional<float>(sens_advice(watching(51.5f, 1.0f, 800.0f)).sens));
  EXPECT_EQ(s.watch.announced, 0.0f);
  EXPECT_EQ(s.watch.declined, 0.0f);
  EXPECT_FALSE(apply_sens_advice(s));  // now close: nothing to apply
  s.sens = 1.0f;
  update_sens_watch(s, kVerticalOnly);
  EXPECT_TRUE(s.watch_message);
}

TEST(StoreSensWatch, WatchLineRoundTrip) {
  SensWatch w{1.5f, 2.25f, -3.125f, 4, 0.1f, 6, 7, 8, 42, 0.327f, 0.5f};
  std::string line;
  append_watch_line(line, w);
  EXPECT_EQ(line, "1.5,2.25,-3.125,4,0.1,6,7,8,42,0.327,0.5");
  EXPECT_EQ(parse_watch_line(line), w);
}
