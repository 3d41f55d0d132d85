// The sensitivity finder in the application: "Find my sens", the series played through by the
// bot with every finished test run taken by the main view's hook, backing out of a test run,
// and "Use this sens" with its undo.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/angles.h"
#include "drill/bot_aim.h"
#include "drill/run_geometry.h"
#include "drill/run_update.h"
#include "finder/finder_plan.h"
#include "finder/finder_recommend.h"
#include "menu/app.h"
#include "menu/drill_start.h"
#include "menu/finder_flow.h"
#include "menu/navigation.h"
#include "sound/sound_controls.h"
#include "temp_data_folder.h"

using namespace kavix;

namespace {

// An application on a fresh data folder, silent, saving nothing, with a fixed seed.
class FinderFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("KAVIX_DEMO");
    set_sound_on(false);
    app_ = app_new();
    app_.settings.sound = false;
    app_.settings.demo = true;
    app_.seed = 0x5eed;  // the same targets on every run of the test
  }

  TempDataFolder data_;
  App app_;
};

// A scripted hand whose muscle memory is tuned to `tuned_cm` cm/360 at `dpi`: 0.1 s after a new
// target of a click drill shows, it flicks with the counts that would land on it at that
// sensitivity (0.15 s), rests 0.05 s, corrects by sight at the run's real sensitivity, slower
// (0.125 s), and shoots. It leaves tracking drills alone.
class TunedHand {
 public:
  TunedHand(float tuned_cm, float dpi)
      : tuned_rad_per_count_(2.0f * kPi * 2.54f / (tuned_cm * dpi)) {}

  std::vector<InputSample> step(const Drill& d, const Settings& settings) {
    std::vector<InputSample> out;
    if (d.phase != RunPhase::Running || d.def.mode != Mode::Click || d.targets.empty()) return out;
    const Target& t = d.targets.front();
    const AimDirection dir = direction_to(eye_position(d), t, target_radius(d, t));
    const float ex = wrap_half_turn(dir.yaw - d.yaw), ey = dir.pitch - d.pitch;
    if (frames_left_ == 0) {
      switch (stage_) {
        case Stage::Look: {
          // A new target gets a flick from memory; a missed one another look.
          const bool known = t.serial == serial_;
          serial_ = t.serial;
          if (known) {
            plan(Stage::Correct, ex, ey, turn_rates(d, settings), 30);
          } else {
            plan(Stage::React, 0, 0, {1, 1}, 24);
          }
          break;
        }
        case Stage::React: plan(Stage::Flick, ex, ey, {tuned_rad_per_count_, tuned_rad_per_count_}, 36); break;
        case Stage::Flick: plan(Stage::Rest, 0, 0, {1, 1}, 12); break;
        case Stage::Rest: plan(Stage::Correct, ex, ey, turn_rates(d, settings), 30); break;
        case Stage::Correct: plan(Stage::Settle, 0, 0, {1, 1}, 2); break;
        case Stage::Settle:
          out.push_back(InputSample{.kind = InputKind::Shot});
          stage_ = Stage::Look;
          return out;
      }
    }
    --frames_left_;
    out.push_back(InputSample{.kind = InputKind::Motion, .dx = step_x_, .dy = step_y_});
    return out;
  }

 private:
  enum class Stage { Look, React, Flick, Rest, Correct, Settle };
  void plan(Stage stage, float ex, float ey, TurnRates rates, int frames) {
    stage_ = stage;
    frames_left_ = frames;
    step_x_ = ex / rates.horizontal / static_cast<float>(frames);
    step_y_ = -ey / rates.vertical / static_cast<float>(frames);
  }

  float tuned_rad_per_count_;
  Stage stage_ = Stage::Look;
  int frames_left_ = 0;
  double step_x_ = 0, step_y_ = 0;  // counts per frame of the current move
  std::uint32_t serial_ = 0;        // the target of the last flick
};

// Plays the current run to its end at 240 frames a second with the hand.
void play_with(App& app, TunedHand& hand) {
  Drill& d = *app.drill;
  for (int frame = 0; frame < 240 * 20 && d.phase != RunPhase::Finished; ++frame)
    drill_update(d, 1.0f / 240.0f, hand.step(d, app.settings), MoveKeys{}, app.settings);
}

}  // namespace

TEST_F(FinderFlow, FindMySensStartsAroundTheTypedSensitivity) {
  app_.typed_kind = TypedKind::Sens;
  app_.typed_value = "0.5";
  app_.finder.run_index = 7;
  start_finder(app_);
  EXPECT_EQ(app_.settings.sens, 0.5f);
  EXPECT_EQ(app_.typed_kind, TypedKind::None);
  const FinderState& f = app_.finder;
  EXPECT_EQ(f.phase, FinderPhase::Intro);
  EXPECT_NEAR(f.own_cm.h, 32.657f, 0.001f);  // Valorant 0.5 at 800 DPI
  EXPECT_EQ(f.run_index, 7u);
  EXPECT_FALSE(app_.drill.has_value());

  // The introduction's start plays run 0 at the player's own pair.
  const std::uint64_t seed = app_.seed;
  start_finder_series(app_);
  EXPECT_EQ(f.phase, FinderPhase::Running);
  EXPECT_EQ(f.run_index, 0u);
  ASSERT_TRUE(app_.drill.has_value());
  EXPECT_EQ(app_.drill->def.name, "Sens finder · Wide flicks");
  EXPECT_EQ(f.current_test.h, f.own_cm.h);
  EXPECT_NEAR(*app_.drill->deg_per_count, 360.0f / (800.0f * 32.657f / 2.54f), 1e-6f);
  EXPECT_EQ(app_.seed, step_seed(seed));
  // Only the introduction starts a series.
  start_finder_series(app_);
  EXPECT_EQ(app_.seed, step_seed(seed));
}

TEST_F(FinderFlow, TheBotPlaysTheWholeSeriesAndTheMainViewHookTakesEveryRun) {
  start_finder(app_);
  start_finder_series(app_);
  const FinderState& f = app_.finder;
  for (std::uint64_t n = 0; n < kFinderRunCount; ++n) {
    SCOPED_TRACE(n);
    const FinderDrillKind kind = finder_run_kind(n);
    ASSERT_TRUE(app_.drill.has_value());
    EXPECT_EQ(app_.drill->def.name, "Sens finder · " + std::string(finder_drill_label(kind)));
    EXPECT_FLOAT_EQ(*app_.drill->deg_per_count, 360.0f / (800.0f * f.current_test.h / 2.54f));
    EXPECT_FALSE(autoplay_run(*app_.drill, app_.settings)) << "a test run hands nothing to the history";
    ASSERT_EQ(app_.drill->phase, RunPhase::Finished);
    const std::int64_t score = app_.drill->score;

    EXPECT_TRUE(take_finished_finder_run(app_));
    EXPECT_FALSE(app_.drill.has_value());
    ASSERT_EQ(f.runs.size(), n + 1);
    const FinderRun& r = f.runs.back();
    EXPECT_EQ(r.kind, kind);
    EXPECT_EQ(r.offset, finder_run_offset(n));
    EXPECT_EQ(r.score, score);
    EXPECT_EQ(r.test.h, f.current_test.h);
    // The bot's flicks and its following are read like a player's.
    if (kind == FinderDrillKind::Tracking) {
      EXPECT_TRUE(r.motion.h_speed_ratio || r.motion.v_speed_ratio);
      EXPECT_EQ(r.motion.quality, r.quality);
    } else {
      EXPECT_GT(r.motion.quality_count, 3u);
      EXPECT_TRUE(kind == FinderDrillKind::VerticalFlicks ? r.motion.v_error.has_value()
                                                          : r.motion.h_error.has_value());
    }
    if (n + 1 < kFinderRunCount) {
      EXPECT_EQ(f.phase, FinderPhase::Running);
      EXPECT_EQ(f.run_index, n + 1);
      start_finder_round(app_);  // the between-runs screen's "Start run"
    }
  }
  EXPECT_EQ(f.phase, FinderPhase::Results);
  EXPECT_EQ(f.run_index, 15u);
  EXPECT_FALSE(app_.drill.has_value());
  const FinderResult result = finder_recommend(f);
  EXPECT_TRUE(result.h_cm >= 6.0f && result.h_cm <= 220.0f);
  EXPECT_TRUE(result.v_cm >= 6.0f && result.v_cm <= 260.0f);
  // The screen reads it every frame: it changes nothing.
  EXPECT_EQ(finder_recommend(f).h_cm, result.h_cm);

  const FinderProposal p = finder_proposal(result, app_.settings);
  use_finder_result(app_);
  EXPECT_EQ(app_.settings.sens, p.sens);
  EXPECT_EQ(app_.finder.phase, FinderPhase::None);
  EXPECT_TRUE(app_.finder.runs.empty());
}

TEST_F(FinderFlow, OnlyAFinishedRunDuringAFinderIsTaken) {
  // A finished run outside the finder is the main view's to show.
  ASSERT_FALSE(app_.drills.empty());
  start_drill(app_, 0);
  autoplay_run(*app_.drill, app_.settings);
  EXPECT_FALSE(take_finished_finder_run(app_));
  EXPECT_TRUE(app_.drill.has_value());
  leave_drill(app_);

  start_finder(app_);
  start_finder_series(app_);
  // A run still going stays.
  EXPECT_FALSE(take_finished_finder_run(app_));
  EXPECT_TRUE(app_.drill.has_value());
  // Back during a test run drops it; the finder waits on the same run.
  leave_finder_round(app_);
  EXPECT_FALSE(app_.drill.has_value());
  EXPECT_EQ(app_.finder.phase, FinderPhase::Running);
  EXPECT_EQ(app_.finder.run_index, 0u);
  EXPECT_FALSE(take_finished_finder_run(app_));
  EXPECT_TRUE(app_.finder.runs.empty());

  // A finished run in any other finder phase is dropped unrecorded.
  start_finder_round(app_);
  autoplay_run(*app_.drill, app_.settings);
  app_.finder.phase = FinderPhase::Results;
  EXPECT_TRUE(take_finished_finder_run(app_));
  EXPECT_FALSE(app_.drill.has_value());
  EXPECT_TRUE(app_.finder.runs.empty());
}

TEST_F(FinderFlow, UseThisSensStoresTheProposalWithAnUndo) {
  // Own 40 and 30 cm/360 and no runs: the proposal is the player's own, vertical x1.33.
  start_finder(app_);
  app_.finder.phase = FinderPhase::Running;
  use_finder_result(app_);  // only the results offer it
  EXPECT_EQ(app_.finder.phase, FinderPhase::Running);
  app_.finder.phase = FinderPhase::Results;
  app_.finder.own_cm = {40.0f, 30.0f};
  app_.finder.centre = std::log(40.0f);
  app_.save_requested = false;
  ASSERT_EQ(app_.page, Page::Play);

  use_finder_result(app_);
  EXPECT_EQ(app_.settings.sens, 0.408f);
  EXPECT_EQ(app_.settings.ymul, 1.33f);
  EXPECT_TRUE(app_.save_requested);
  EXPECT_EQ(app_.toast.text, "Sens set to 0.408 in Valorant. Vertical ×1.33.");
  EXPECT_EQ(app_.finder.phase, FinderPhase::None);
  EXPECT_EQ(app_.page, Page::Settings);
  EXPECT_EQ(app_.back_history.back(), Page::Play);

  undo_last_change(app_);
  EXPECT_EQ(app_.settings.sens, 0.35f);
  EXPECT_EQ(app_.settings.ymul, 1.0f);
}

TEST_F(FinderFlow, WarmupsPlayedByAHandTunedElsewhereMoveTheCentreTowardIt) {
  struct Case {
    float tuned_cm;
    float shift;  // of the centre from ln 40: half of ln(tuned / 40) + 0.0726, at most 0.25 of it
  };
  const Case cases[] = {{30.0f, 0.5f * (std::log(30.0f / 40.0f) + 0.07257068f)}, {50.0f, 0.5f * 0.25f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tuned_cm);
    app_.settings.sens = 0.408214f;  // Valorant at 800 DPI: 40 cm/360
    start_finder(app_);
    start_finder_series(app_);
    ASSERT_NEAR(app_.finder.own_cm.h, 40.0f, 0.001f);
    TunedHand hand(c.tuned_cm, app_.settings.dpi);
    for (int n = 0; n < 4; ++n) {
      ASSERT_TRUE(app_.drill.has_value());
      play_with(app_, hand);
      ASSERT_TRUE(take_finished_finder_run(app_));
      if (n < 3) start_finder_round(app_);
    }
    const FinderState& f = app_.finder;
    // Every flick lands at tuned / played of the way, on either axis.
    const float landing = std::log(c.tuned_cm / 40.0f);
    const bool past = c.tuned_cm > 40.0f;
    EXPECT_NEAR(*f.runs[0].motion.h_error, landing, 0.01f);
    EXPECT_NEAR(*f.runs[1].motion.v_error, landing, 0.01f);
    EXPECT_NEAR(*f.runs[3].motion.h_error, landing, 0.01f);
    EXPECT_GT(past ? f.runs[0].motion.h_over : f.runs[0].motion.h_short, 10u);
    EXPECT_EQ(past ? f.runs[0].motion.h_short : f.runs[0].motion.h_over, 0u);
    EXPECT_FALSE(f.runs[2].motion.h_error.has_value()) << "the hand does not track";
    EXPECT_GT(f.runs[0].score, 0);

    EXPECT_NEAR(f.centre - std::log(40.0f), c.shift, 0.005f);
    EXPECT_EQ(f.run_index, 4u);
    EXPECT_NEAR(f.next_test.h, std::exp(f.centre + 0.3f), 0.001f);
    leave_drill(app_);
  }
}
