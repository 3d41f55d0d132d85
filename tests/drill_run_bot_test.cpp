// The simulated aimer, autoplay_run over the whole built-in library, and the card previews.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "drill/bot_aim.h"
#include "drill/builtin_drills.h"
#include "drill/card_preview.h"
#include "drill/run_end.h"
#include "drill_run_fixture.h"
#include "platform/files.h"

using namespace kavix;
using namespace kavix_test;

namespace {

// FNV-1a over the bytes of the values fed in.
struct Digest {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  void add(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ULL;
  }
  void add(float v) { add(&v, sizeof v); }
  void add(std::uint64_t v) { add(&v, sizeof v); }
};

// What a run did, down to every recorded angle.
std::uint64_t run_digest(const Drill& d) {
  Digest g;
  g.add(static_cast<std::uint64_t>(d.score));
  for (const std::uint32_t n : {d.hits, d.misses, d.escapes, d.early_shots, d.next_serial}) g.add(std::uint64_t{n});
  g.add(d.rng);
  for (const ReplayFrame& f : d.replay_frames) {
    g.add(f.time), g.add(f.yaw), g.add(f.pitch);
    g.add(std::uint64_t{f.target_count});
  }
  for (const ReplayTarget& t : d.replay_targets) g.add(t.yaw), g.add(t.pitch), g.add(t.radius);
  for (const KillRecord& k : d.kills) g.add(k.time), g.add(k.yaw), g.add(k.pitch);
  g.add(d.track_points);
  return g.h;
}

// A run as start_drill makes one: an aim trace wherever the motion analysis reads the drill.
Drill started_run(const DrillDef& def, std::uint64_t seed) {
  Drill d = drill_new(def, seed);
  const bool analysed = def.strafe <= 0.0f && !def.cover && !def.jump && !def.crouch &&
                        ((def.mode == Mode::Track && def.targets == 1 && def.decoys == 0 &&
                          def.motion.kind != MotionKind::None) ||
                         (def.mode != Mode::Track && def.motion.kind == MotionKind::None));
  if (analysed) d.aim_trace.emplace();
  return d;
}

bool all_finite(const Drill& d) {
  for (const ReplayFrame& f : d.replay_frames)
    if (!std::isfinite(f.time) || !std::isfinite(f.yaw) || !std::isfinite(f.pitch)) return false;
  for (const ReplayTarget& t : d.replay_targets)
    if (!std::isfinite(t.yaw) || !std::isfinite(t.pitch) || !std::isfinite(t.radius)) return false;
  return std::isfinite(d.track_points) && std::isfinite(d.on_target_time);
}

}  // namespace

// A run is a pure function of its definition, seed and input, so every build (Release, Debug,
// sanitizers) plays each built-in drill to the same digest. tests/data/builtin_run_digests.txt
// holds the digests the engine gave when they were last deliberately changed: a difference means
// the simulation, the bot or the library changed what a run does.
TEST(DrillRunBot, AutoplayFinishesEveryBuiltinDrillWithPlausibleResults) {
  const DrillLoad load = parse_drills(builtin_drills_text());
  ASSERT_EQ(load.drills.size(), 64u);
  const ReadResult expected_file = read_file_whole(KAVIX_TEST_DATA "/builtin_run_digests.txt", 1 << 20);
  ASSERT_EQ(expected_file.status, ReadStatus::Ok);
  std::string got;
  Digest all;
  for (const DrillDef& def : load.drills) {
    SCOPED_TRACE(def.name);
    Settings s = quiet_settings();
    Drill d = started_run(def, 0x5eed);
    autoplay_and_finish(d, s);
    ASSERT_EQ(d.phase, RunPhase::Finished);
    EXPECT_FLOAT_EQ(d.clock, def.time);
    EXPECT_TRUE(all_finite(d));
    EXPECT_GE(d.score, 0);
    const float acc = run_accuracy(d);
    EXPECT_GE(acc, 0.0f);
    EXPECT_LE(acc, 1.0f + 1e-6f);
    if (def.mode == Mode::Track) {
      EXPECT_GT(d.on_target_time, 0.5f * def.time);
      EXPECT_EQ(d.shots, 0u);
    } else if (def.mode == Mode::React && def.cue != Cue::None) {
      EXPECT_GE(d.hits + d.early_shots, 1u);  // the bot aims at grey targets too, and shoots early
    } else {
      EXPECT_GE(d.hits, 1u);
      EXPECT_GE(d.shots, d.hits);
      EXPECT_EQ(d.kills.size(), d.hits);
    }
    ASSERT_EQ(s.runs.size(), 1u);
    EXPECT_TRUE(s.runs[0].rating == -1.0f || (s.runs[0].rating >= 0.0f && s.runs[0].rating < 9.0f));
    EXPECT_FALSE(d.aim_trace.has_value());
    const std::uint64_t h = run_digest(d);
    all.add(h);
    char line[160];
    std::snprintf(line, sizeof line, "%-16s %016llx score %lld hits %u misses %u escapes %u\n", def.name.c_str(),
                  static_cast<unsigned long long>(h), static_cast<long long>(d.score), d.hits, d.misses, d.escapes);
    got += line;
  }
  char line[64];
  std::snprintf(line, sizeof line, "of the library %016llx\n", static_cast<unsigned long long>(all.h));
  got += line;
  EXPECT_EQ(got, expected_file.bytes);
}

TEST(DrillRunBot, SameSeedSameRun) {
  const DrillLoad load = parse_drills(builtin_drills_text());
  for (const std::size_t i : {0u, 20u, 40u, 56u}) {
    SCOPED_TRACE(load.drills[i].name);
    Settings s = quiet_settings();
    Drill a = drill_new(load.drills[i], 77), b = drill_new(load.drills[i], 77), c = drill_new(load.drills[i], 78);
    for (Drill* d : {&a, &b, &c}) {
      d->records = false;
      autoplay_run(*d, s);
    }
    EXPECT_EQ(run_digest(a), run_digest(b));
    EXPECT_NE(run_digest(a), run_digest(c));
  }
}

TEST(DrillRunBot, ClickBotWaitsThenFlicksAndClicksOnceSettled) {
  Settings s = quiet_settings();
  Drill d = drill_new(drill_from("targets = 3\nspawn = box 8 3"), 4);
  play_countdown(d, s);
  BotAimState bot;
  const float yaw = d.yaw;
  int steps = 0;
  // 0.2 s of reaction time: only the hand's tremor moves the view.
  for (; steps < 47; ++steps) {
    ASSERT_TRUE(bot_aim(bot, d, 1.0f / 240.0f).empty());
    ASSERT_FALSE(bot.flicking);
  }
  EXPECT_NEAR(d.yaw, yaw, 0.002f);
  // Then a flick, and one shot once it settles (at most 0.5 s after its planned end).
  std::vector<InputSample> shots;
  for (; shots.empty() && steps < 1000; ++steps) shots = bot_aim(bot, d, 1.0f / 240.0f);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].kind, InputKind::Shot);
  EXPECT_EQ(shots[0].age, 0.0f);
  EXPECT_FALSE(bot.flicking);
  EXPECT_GE(bot.wait, 0.15f);
  EXPECT_LE(bot.wait, 0.35f);
}

TEST(DrillRunBot, TrackBotFollowsWithoutClickingAndFinishedRunsAreLeftAlone) {
  Settings s = quiet_settings();
  Drill d = drill_new(drill_from("mode = track\nspawn = box 6 2\nmove = strafe 3"), 4);
  play_countdown(d, s);
  BotAimState bot;
  for (int i = 0; i < 240 * 3; ++i) {
    ASSERT_TRUE(bot_aim(bot, d, 1.0f / 240.0f).empty());
    drill_update(d, 1.0f / 240.0f, {}, kNoKeys, s);
  }
  EXPECT_GT(d.on_target_time, 2.5f);

  Drill done = drill_new(drill_from("spawn = center\ntime = 5"), 4);
  autoplay_run(done, s);
  const std::uint64_t h = run_digest(done);
  const float world = done.world_time;
  autoplay_run(done, s);
  EXPECT_EQ(run_digest(done), h);
  EXPECT_EQ(done.world_time, world);
}

TEST(DrillRunBot, CardPreviewLoopsSilentlyAndAdvancesAtMostATenthPerFrame) {
  const DrillLoad load = parse_drills(builtin_drills_text());
  const DrillDef& first = load.drills[0];  // 60 s
  Settings player = quiet_settings();
  player.sound = true;
  player.look.target_colour_choice = 3;
  std::optional<CardPreview> slot;
  std::uint64_t seed = 99;

  advance_card_preview(slot, seed, first, player, 0.25f);
  ASSERT_TRUE(slot.has_value());
  EXPECT_EQ(seed, step_seed(99));
  EXPECT_EQ(slot->name, first.name);
  EXPECT_EQ(slot->drill.phase, RunPhase::Running);
  EXPECT_FALSE(slot->drill.records);
  EXPECT_FALSE(slot->settings.sound);
  EXPECT_EQ(slot->settings.look.target_colour_choice, 3);
  EXPECT_NEAR(slot->drill.clock, 0.1f, 1e-4f);  // a 0.25 s frame advances only 0.1 s

  // Played on: the run is rebuilt shortly before its end, about 58.5 s in.
  float last_clock = slot->drill.clock;
  int rebuilds = 0;
  for (int frame = 0; frame < 60 * 62; ++frame) {
    advance_card_preview(slot, seed, first, player, 1.0f / 60.0f);
    if (slot->drill.clock < last_clock) {
      ++rebuilds;
      EXPECT_NEAR(last_clock, 58.5f, 0.05f);
    }
    last_clock = slot->drill.clock;
  }
  EXPECT_EQ(rebuilds, 1);
  EXPECT_TRUE(player.runs.empty());

  // Another drill on the card: rebuilt at once.
  const std::uint64_t before = seed;
  advance_card_preview(slot, seed, load.drills[20], player, 1.0f / 60.0f);
  EXPECT_EQ(slot->name, load.drills[20].name);
  EXPECT_EQ(seed, step_seed(before));
}
