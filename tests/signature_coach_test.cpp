/*
 * Checks the two lines of text that run_coach_text builds from a RunSummary: a summary that
 * compares the score with the player's history and level, and advice that names the costliest
 * mistake with its point cost. Each case starts from one plain click run and changes only its own
 * fields through with(), so the expected strings pin down the thresholds, tie-breaks, rounding,
 * digit grouping and singular forms the text must keep.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "signature/run_analysis.h"

using namespace kavix;

namespace {

// A click run of "Voduderu" with the drill's default scoring and nothing costly.
RunSummary base() {
  // Left as it is, this run has no history to compare with and nothing costly, so the first
  // summary case and the "nothing costly" advice case both use it unchanged.
  RunSummary s;
  s.drill_name = "Voduderu";
  s.skill = "Clicking";
  s.score = 5000;
  s.hit = 100;
  s.bonus = 50;
  s.miss = -50;
  s.hits = 40;
  s.time = 60.0f;
  s.rate = 100.0f;
  s.mode = 0;
  return s;
}

// Copies the base run and applies one edit, so a case spells out only the fields that matter to
// it.
RunSummary with(const std::function<void(RunSummary&)>& edit) {
  RunSummary s = base();
  edit(s);
  return s;
}

}  // namespace

TEST(SignatureCoach, SummaryLine) {
  struct Case {
    const char* what;
    RunSummary in;
    const char* want;
  };
  const Case cases[] = {
      {"first run, no level", base(), "First run on Voduderu, so there's nothing to compare it with yet."},
      {"first run with a level and no rank", with([](RunSummary& s) { s.level = 2.3f; }),
       "First run on Voduderu, so there's nothing to compare it with yet. It played at Silver level."},
      {"a new best beats the recent comparison", with([](RunSummary& s) {
         // A score above earlier_best is reported as a new best even though it is also far above
         // recent_mean: 5000 - 4999 gives 1 more.
         s.earlier_best = 4999;
         s.recent_mean = 100.0f;
       }),
       "New best on Voduderu, 1 more than your old one."},
      {"the gain is grouped", with([](RunSummary& s) {
         // 1235000 - 1000 = 1234000, printed with a comma every three digits.
         s.score = 1235000;
         s.earlier_best = 1000;
       }),
       "New best on Voduderu, 1,234,000 more than your old one."},
      {"8% better", with([](RunSummary& s) {
         // 108 against a mean of 100 is 8%, the smallest change the next two cases show is
         // reported rather than read as the same.
         s.score = 108;
         s.recent_mean = 100.0f;
       }),
       "That's 8% better than your recent runs on Voduderu."},
      {"7.9% better is the same", with([](RunSummary& s) {
         // 1079 against 1000 is 7.9%, and so is 921 below it, so both stay under the 8% of the
         // case above.
         s.score = 1079;
         s.recent_mean = 1000.0f;
       }),
       "About the same as your recent runs on Voduderu."},
      {"7.9% worse is the same", with([](RunSummary& s) {
         s.score = 921;
         s.recent_mean = 1000.0f;
       }),
       "About the same as your recent runs on Voduderu."},
      {"23% worse", with([](RunSummary& s) {
         // An earlier_best of 200 keeps 77 from counting as a new best, so the 23% drop against
         // the mean of 100 is what gets reported.
         s.score = 77;
         s.recent_mean = 100.0f;
         s.earlier_best = 200;
       }),
       "That's 23% worse than your recent runs on Voduderu."},
      {"recent runs all scored 0", with([](RunSummary& s) {
         // A recent mean of 0 gives nothing to take a percentage of, so the summary falls back to
         // the first-run sentence.
         s.score = 0;
         s.earlier_best = 0;
         s.recent_mean = 0.0f;
       }),
       "First run on Voduderu, so there's nothing to compare it with yet."},
      {"above the rank at exactly +0.5", with([](RunSummary& s) {
         // Level minus rank is 2.6 - 2.1 = 0.5, just enough for "above"; 2.59 - 2.1 stays "right
         // around", and 8.99 - 9.5 = -0.51 reads "below".
         s.level = 2.6f;
         s.skill_rank = 2.1f;
       }),
       "First run on Voduderu, so there's nothing to compare it with yet. It played at Silver level, above your "
       "Clicking rank."},
      {"right around just under +0.5", with([](RunSummary& s) {
         s.level = 2.59f;
         s.skill_rank = 2.1f;
       }),
       "First run on Voduderu, so there's nothing to compare it with yet. It played at Silver level, right around "
       "your Clicking rank."},
      {"below the rank", with([](RunSummary& s) {
         s.level = 8.99f;
         s.skill_rank = 9.5f;
       }),
       "First run on Voduderu, so there's nothing to compare it with yet. It played at Reckoning level, below your "
       "Clicking rank."},
  };
  for (const Case& c : cases) EXPECT_EQ(run_coach_text(c.in).summary, c.want) << c.what;
}

TEST(SignatureCoach, AdviceLine) {
  struct Case {
    const char* what;
    RunSummary in;
    const char* want;
  };
  const Case cases[] = {
      {"no hits in a click drill", with([](RunSummary& s) {
         // With no hits at all, the advice gives a slower-pace hint with no cost figure, whatever
         // the 30 misses would cost.
         s.hits = 0;
         s.misses = 30;
       }),
       "No hits this time. Turn the speed down and just land one shot at a time."},
      {"nothing costly", base(), "Nothing stood out. Keep the same pace and push the speed a little next run."},
      {"misses that cost nothing", with([](RunSummary& s) {
         // A miss penalty of 0 makes 12 misses cost nothing, so they are not advised on.
         s.misses = 12;
         s.miss = 0;
       }),
       "Nothing stood out. Keep the same pace and push the speed a little next run."},
      {"one plain miss", with([](RunSummary& s) { s.misses = 1; }),
       "1 miss, which cost you about 50 points. You're clicking before you're on target. Next run, slow down just "
       "enough to land 95% of your shots."},
      {"misses from overshooting", with([](RunSummary& s) {
         // Each miss costs the 50 penalty, so 10 misses give 500. 7 of 10 as overshoots names
         // overshooting, 7 undershoots names undershooting, and 4 of each names neither.
         s.misses = 10;
         s.overshoots = 7;
         s.undershoots = 2;
       }),
       "10 misses, which cost you about 500 points. Most of your misses come from flicking past the target. Let "
       "your first move land, then click."},
      {"misses from undershooting", with([](RunSummary& s) {
         s.misses = 10;
         s.overshoots = 2;
         s.undershoots = 7;
       }),
       "10 misses, which cost you about 500 points. You keep clicking before your flick has finished. Get onto the "
       "target first, then shoot."},
      {"mixed misses", with([](RunSummary& s) {
         s.misses = 10;
         s.overshoots = 4;
         s.undershoots = 4;
       }),
       "10 misses, which cost you about 500 points. You're clicking before you're on target. Next run, slow down "
       "just enough to land 95% of your shots."},
      {"equal slowness and miss costs go to misses", with([](RunSummary& s) {
         // Two targets at 1.0 s each cost the whole bonus of 50, 100 in all, equal to 2 misses at
         // 50; on that tie the misses are advised.
         s.per_target_times = {1.0f, 1.0f};
         s.misses = 2;
       }),
       "2 misses, which cost you about 100 points. You're clicking before you're on target. Next run, slow down "
       "just enough to land 95% of your shots."},
      {"slow between targets, grouped cost", with([](RunSummary& s) {
         // A target time of 0.625 s costs half the bonus here: 2469 × 0.5 = 1234.5, printed as
         // 1,235.
         s.bonus = 2469;
         s.per_target_times = {0.625f};
         s.mean_kill_ms = 625;
       }),
       "You're accurate but slow between targets, about 625 ms each, which cost you about 1,235 points. Start "
       "moving to the next one the moment you click and trust your first flick."},
      {"slow reactions", with([](RunSummary& s) {
         // Mode 2 words the same slowness as slow reactions; 0.5 s and 0.7 s against the bonus of
         // 50 come to about 47.
         s.mode = 2;
         s.per_target_times = {0.5f, 0.7f};
         s.mean_kill_ms = 600;
       }),
       "Your shots land but they're slow, about 600 ms each, which cost you about 47 points. Keep your crosshair "
       "near where targets show up so the flick is shorter."},
      {"equal escape and early costs go to escapes", with([](RunSummary& s) {
         // 4 escapes at 150 each and 3 early shots at 200 each both cost 600, and the tie goes to
         // escapes. In every early-shot case misses is set to match early_shots.
         s.escapes = 4;
         s.early_shots = 3;
         s.misses = 3;
       }),
       "4 targets got away, which cost you about 600 points. Go for the one that's been up longest first."},
      {"one early shot", with([](RunSummary& s) {
         s.early_shots = 1;
         s.misses = 1;
       }),
       "You shot early 1 time, which cost you about 200 points. Wait for the cue, because jumping it costs double."},
      {"two early shots", with([](RunSummary& s) {
         s.early_shots = 2;
         s.misses = 2;
       }),
       "You shot early 2 times, which cost you about 400 points. Wait for the cue, because jumping it costs double."},
  };
  for (const Case& c : cases) EXPECT_EQ(run_coach_text(c.in).advice, c.want) << c.what;
}

// Every count the advice puts before its noun reads right for one.
TEST(SignatureCoach, ACountOfOneReadsInTheSingular) {
  struct Case {
    const char* what;
    RunSummary in;
    const char* starts;
  };
  const Case cases[] = {
      {"one plain miss", with([](RunSummary& s) { s.misses = 1; }), "1 miss, which cost you about 50 points. "},
      {"two plain misses", with([](RunSummary& s) { s.misses = 2; }), "2 misses, which cost you about 100 points. "},
      {"one escape", with([](RunSummary& s) { s.escapes = 1; }),
       "1 target got away, which cost you about 150 points. "},
      {"two escapes", with([](RunSummary& s) { s.escapes = 2; }),
       "2 targets got away, which cost you about 300 points. "},
      {"one early shot", with([](RunSummary& s) {
         s.early_shots = 1;
         s.misses = 1;
       }),
       "You shot early 1 time, which cost you about 200 points. "},
      {"a point", with([](RunSummary& s) {
         // A penalty of -1 gives a cost of exactly 1, which must read "point", not "points".
         s.misses = 1;
         s.miss = -1;
       }),
       "1 miss, which cost you about 1 point. "},
      {"a cost of 1.4 points", with([](RunSummary& s) {
         // 1.4 rounds down to 1, and the singular has to follow the rounded number.
         s.bonus = 1;
         s.per_target_times = {1.0f, 0.55f};  // the whole bonus, then 0.4 of it
         s.mean_kill_ms = 775;
       }),
       "You're accurate but slow between targets, about 775 ms each, which cost you about 1 point. "},
      {"1,234 points", with([](RunSummary& s) {
         // 2 × 617 = 1,234, so the digit grouping is checked in the advice line as well.
         s.misses = 2;
         s.miss = -617;
       }),
       "2 misses, which cost you about 1,234 points. "},
  };
  // Only the opening of each advice line is compared, because what follows depends on the cause
  // that was chosen.
  for (const Case& c : cases) {
    const std::string advice = run_coach_text(c.in).advice;
    EXPECT_TRUE(advice.starts_with(c.starts)) << c.what << ": " << advice;
  }
}

TEST(SignatureCoach, TrackingAdvice) {
  // Builds a tracking run (mode 1) out of the seconds on target, from the base run's 60, and an
  // optional speed ratio.
  auto track = [](float on_target, std::optional<float> speed_ratio) {
    return with([&](RunSummary& s) {
      s.mode = 1;
      s.hits = 0;  // tracking runs are advised even without kills
      s.on_target_time = on_target;
      s.speed_ratio = speed_ratio;
      s.per_target_times = {5.0f};  // no slowness cost in tracking drills
    });
  };
  struct Case {
    RunSummary in;
    const char* want;
  };
  // The off-target share is (60 - on_target) / 60: 45 s gives 25%, and 15 s off at the rate of 100
  // matches the 1,500 cost. A ratio of 1.07 reads as running past, 0.93 as falling behind, and 1.0
  // or none as losing it on turns. A full 60 s on target leaves nothing to advise.
  const Case cases[] = {
      {track(45.0f, std::nullopt),
       "You were off target 25% of the time, which cost you about 1,500 points. You lose it when it changes "
       "direction. Watch for the turn and react to it, don't guess."},
      {track(30.0f, 1.07f),
       "You were off target 50% of the time, which cost you about 3,000 points. You keep running past it. Ease off "
       "and match its speed instead of chasing it."},
      {track(30.0f, 0.93f),
       "You were off target 50% of the time, which cost you about 3,000 points. You keep falling behind it. Lead it "
       "a little and watch where it's heading."},
      {track(30.0f, 1.0f),
       "You were off target 50% of the time, which cost you about 3,000 points. You lose it when it changes "
       "direction. Watch for the turn and react to it, don't guess."},
      {track(60.0f, std::nullopt), "Nothing stood out. Keep the same pace and push the speed a little next run."},
  };
  for (const Case& c : cases) EXPECT_EQ(run_coach_text(c.in).advice, c.want);
}

// NaN inputs must never show up as text: a NaN level still reads as Iron, a NaN recent mean gives
// the first-run sentence, and the NaN target time adds no cost. That leaves 0.625 s at 25, below
// the 50 of one miss.
TEST(SignatureCoach, UnmeasuredValuesNeverReachTheText) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const CoachText text = run_coach_text(with([&](RunSummary& s) {
    s.level = nan;
    s.recent_mean = nan;
    s.per_target_times = {nan, 0.625f};
    s.misses = 1;
  }));
  EXPECT_EQ(text.summary, "First run on Voduderu, so there's nothing to compare it with yet. It played at Iron level.");
  EXPECT_EQ(text.advice,
            "1 miss, which cost you about 50 points. You're clicking before you're on target. Next run, slow down "
            "just enough to land 95% of your shots.");
}
