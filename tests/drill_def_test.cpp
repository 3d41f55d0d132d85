/*
 * Covers the drill definition's canonical text form written by fmt_drill_def, and the built-in
 * check built on it. A parsed drill counts as built-in when its form matches one entry in
 * builtin_fingerprints. Cases edit a fresh default definition, or feed drills text through
 * parse_drills, and then compare formatted text. Any change to field order, number spelling,
 * escaping or variant layout in the form therefore shows up here. It would also change which
 * player drills are recognised as built-in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "drill/builtin_drills.h"
#include "drill/builtin_fingerprints.h"
#include "drill/drill_def.h"
#include "drill/drills_file.h"

using namespace kavix;

namespace {

// The exact expected form of the first built-in drill. The text-form test and the fingerprint test
// share it, so both fail together when the form changes.
constexpr const char* kVoduderuForm =
    "DrillDef { name: \"Voduderu\", skill: \"Clicking\", desc: \"Three targets stay up the whole time. Hit one "
    "and a new one pops in.\", mode: Click, time: 60.0, targets: 3, size: 0.5, distance: 10.0, height: 0.35, "
    "spawn: Grid { cols: 3, rows: 3, gap: 1.75 }, motion: None, hp: 0.0, life: 0.0, delay: (0.6, 1.8), "
    "decoys: 0, hit: 100, miss: -50, bonus: 50, rate: 100.0, color: 16738847, preview: 0, level: 1, "
    "shrink: 0.0, cue: None, wave: false, cover: false, strafe: 0.0, jump: false, crouch: false, still: false }";

// The one drill of a drills text (the tests below always give exactly one section).
DrillDef only_drill(const std::string& text) {
  DrillLoad load = parse_drills(text);
  EXPECT_EQ(load.drills.size(), 1u) << text;
  // When nothing parsed, this returns a fresh definition named "?" instead of indexing an empty
  // vector. The failed expectation above still reports the text.
  return load.drills.empty() ? drill_def_new("?") : load.drills[0];
}

// The section of one built-in drill, cut from the built-in text.
std::string builtin_section(const std::string& name) {
  const std::string text(builtin_drills_text());
  // A section runs from its bracketed header to the first blank line after it. The +1 keeps that
  // section's last newline, so the slice parses as complete lines.
  const std::size_t start = text.find("[" + name + "]");
  const std::size_t end = text.find("\n\n", start);
  return text.substr(start, end - start + 1);
}

}  // namespace

TEST(DrillDef, FirstBuiltinDrillHasTheDocumentedTextForm) {
  const DrillLoad load = parse_drills(builtin_drills_text());
  ASSERT_FALSE(load.drills.empty());
  EXPECT_EQ(fmt_drill_def(load.drills[0]), kVoduderuForm);
}

TEST(DrillDef, NewDefinitionHasEveryDefault) {
  EXPECT_EQ(fmt_drill_def(drill_def_new("X")),
            "DrillDef { name: \"X\", skill: \"Clicking\", desc: \"\", mode: Click, time: 60.0, targets: 1, "
            "size: 0.5, distance: 10.0, height: 0.35, spawn: Box { w: 6.0, h: 3.0 }, motion: None, hp: 0.0, "
            "life: 0.0, delay: (0.6, 1.8), decoys: 0, hit: 100, miss: -50, bonus: 50, rate: 100.0, "
            "color: 16738847, preview: 18446744073709551615, level: 1, shrink: 0.0, cue: None, wave: false, "
            "cover: false, strafe: 0.0, jump: false, crouch: false, still: false }");
}

TEST(DrillDef, TextFormWritesNumbersTextsAndVariants) {
  struct Case {
    void (*edit)(DrillDef&);
    const char* want;  // a piece of the text form
  };
  const Case cases[] = {
      {[](DrillDef& d) { d.height = -0.0f; }, "height: -0.0,"},
      {[](DrillDef& d) { d.rate = 1e-5f; }, "rate: 1e-5,"},
      {[](DrillDef& d) { d.rate = 0.0001f; }, "rate: 0.0001,"},
      {[](DrillDef& d) { d.rate = 2.5e16f; }, "rate: 2.5e16,"},
      {[](DrillDef& d) { d.rate = 1234567.0f; }, "rate: 1234567.0,"},
      {[](DrillDef& d) { d.rate = 3e10f; }, "rate: 30000000000.0,"},
      {[](DrillDef& d) { d.rate = 67108872.0f; }, "rate: 67108870.0,"},
      {[](DrillDef& d) { d.rate = 9.999999e15f; }, "rate: 9999999000000000.0,"},
      {[](DrillDef& d) { d.rate = 1e20f; }, "rate: 1e20,"},
      {[](DrillDef& d) { d.rate = -0.6f; }, "rate: -0.6,"},
      {[](DrillDef& d) { d.rate = std::numeric_limits<float>::infinity(); }, "rate: inf,"},
      {[](DrillDef& d) { d.rate = -std::numeric_limits<float>::infinity(); }, "rate: -inf,"},
      {[](DrillDef& d) { d.rate = std::nanf(""); }, "rate: NaN,"},
      {[](DrillDef& d) { d.desc = "a\\b \"q\" it's\t\r\n"; }, "desc: \"a\\\\b \\\"q\\\" it's\\t\\r\\n\","},
      {[](DrillDef& d) { d.desc = "\x01\x7f\u200b\u00e9\u2500 x"; },
       "desc: \"\\u{1}\\u{7f}\\u{200b}\u00e9\u2500 x\","},
      {[](DrillDef& d) { d.desc.assign(1, static_cast<char>(0xff)); }, "desc: \"\\u{fffd}\","},
      {[](DrillDef& d) { d.spawn = Spawn{.kind = SpawnKind::Center}; }, "spawn: Center, motion"},
      {[](DrillDef& d) { d.spawn = Spawn{.kind = SpawnKind::Ring, .r = 2.6f}; }, "spawn: Ring { r: 2.6 },"},
      {[](DrillDef& d) { d.spawn = Spawn{.kind = SpawnKind::Line, .w = 9.0f}; }, "spawn: Line { w: 9.0 },"},
      {[](DrillDef& d) { d.motion = Motion{MotionKind::Orbit, -3.2f}; }, "motion: Orbit(-3.2),"},
      {[](DrillDef& d) { d.motion = Motion{MotionKind::None, 7.0f}; }, "motion: None, hp"},
      {[](DrillDef& d) { d.mode = Mode::React; d.cue = Cue::Sound; }, "mode: React,"},
      {[](DrillDef& d) { d.cue = Cue::Color; }, "cue: Color,"},
      {[](DrillDef& d) { d.miss = std::numeric_limits<std::int64_t>::min(); }, "miss: -9223372036854775808,"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh default, so one case's edit cannot leak into the next.
    DrillDef d = drill_def_new("X");
    c.edit(d);
    const std::string form = fmt_drill_def(d);
    EXPECT_NE(form.find(c.want), std::string::npos) << c.want << "\n in " << form;
  }
}

TEST(DrillDef, BuiltinFingerprintsCoverTheLibrary) {
  // The list is expected to hold one form per built-in drill, 64 in all, in library order.
  const auto& fps = builtin_fingerprints();
  ASSERT_EQ(fps.size(), 64u);
  EXPECT_EQ(fps[0], kVoduderuForm);
  EXPECT_EQ(&fps, &builtin_fingerprints());  // built once and kept
  for (const DrillDef& d : parse_drills(builtin_drills_text()).drills) EXPECT_TRUE(is_builtin_drill(d)) << d.name;
}

// Built-in status is decided on the parsed values, not on the text. Key order, number spellings,
// comments and spacing do not matter, and a repeated key counts only by its last value. The first
// version's name is read as Voduderu. Any changed value, name or case, or a -0 where 0 was, makes
// the drill a player drill.
TEST(DrillDef, BuiltinDependsOnParsedValuesOnly) {
  const std::string vod = builtin_section("Voduderu");
  // Drops the header line and keeps only the settings, so each case can put its own header on top.
  const std::string body = vod.substr(vod.find('\n') + 1);
  struct Case {
    std::string text;
    bool builtin;
  };
  const Case cases[] = {
      {vod, true},
      // Another key order, other number spellings, comments and spacing.
      {"[Voduderu]\npreview=0\nspawn = grid 3.0 3 1.750 # cells\nsize = 0.50\ntargets = 3\n"
       "desc = Three targets stay up the whole time. Hit one and a new one pops in.\nlevel = 1\nskill = Clicking\n",
       true},
      {"[Grid Pop]\n" + body, true},                      // the first version's name
      {"[Voduderu ]\n" + body + "move = strafe 3\nmove = none\n", true},  // a None motion's speed is not compared
      {"[Voduderu]\n" + body + "hit = 101\n", false},
      {"[Voduderu]\n" + body + "hit = 101\nhit = 100\n", true},  // the old value back
      {"[Voduderu]\n" + body + "time = 59\n", false},
      {"[Voduderu]\n" + body + "desc = Three targets.\n", false},
      {"[Voduderu]\n" + body + "skill = clicking\n", false},   // the skill keeps its case
      {"[Voduderu 2]\n" + body, false},
      {"[Voduderu]\n" + body + "height = -0\n", false},
      // Names and descriptions are read as far as a page shows them: past that, as if the file
      // stopped there. A name cut there is still not Voduderu's; one whose cut falls in blanks
      // after Voduderu's own name is read as that name.
      {"[Voduderu" + std::string(1200, 'x') + "]\n" + body, false},
      {"[Voduderu" + std::string(1192, ' ') + "x]\n" + body, true},
      {"[Voduderu]\n" + body + "desc = Three targets stay up the whole time. Hit one and a new one pops in." +
           std::string(1200, ' ') + "x\n",
       true},
  };
  for (const Case& c : cases) EXPECT_EQ(is_builtin_drill(only_drill(c.text)), c.builtin) << c.text;
}

// Finite values up to the limit pass through unchanged. Larger values and infinity clamp to
// kSpawnHalfExtentLimit, while NaN and negative values become 0.
TEST(DrillDef, SpawnHalfExtentIsBoundedForTheRoom) {
  EXPECT_EQ(bound_spawn_half_extent(3.0f), 3.0f);
  EXPECT_EQ(bound_spawn_half_extent(1e30f), kSpawnHalfExtentLimit);
  EXPECT_EQ(bound_spawn_half_extent(std::numeric_limits<float>::infinity()), kSpawnHalfExtentLimit);
  EXPECT_EQ(bound_spawn_half_extent(std::nanf("")), 0.0f);
  EXPECT_EQ(bound_spawn_half_extent(-1.0f), 0.0f);
}
