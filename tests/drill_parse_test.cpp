/*
 * Covers parse_drills, the drills.cfg reader, from the built-in library text down to single lines.
 * Most cases write settings under a one-drill section and look for a piece of fmt_drill_def's text
 * form. This shows how each key is read, clamped and fixed up, how section lines become names, and
 * which lines are skipped with which warning. The last tests cover Unicode spacing and the cap on
 * text length, which is measured against the real fonts with the text measurer a page uses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/text_filters.h"
#include "base/utf8.h"
#include "drill/builtin_drills.h"
#include "drill/drill_def.h"
#include "drill/drills_file.h"
#include "kit/text.h"
#include "main/fonts.h"

using namespace kavix;

namespace {

// The text form of a drill "T" with the given settings after its section line.
std::string form_after(const std::string& settings) {
  // The section header "[T]" and the closing newline turn a bare settings string into a one-drill
  // file.
  const DrillLoad load = parse_drills("[T]\n" + settings + "\n");
  EXPECT_EQ(load.drills.size(), 1u) << settings;
  return load.drills.empty() ? "" : fmt_drill_def(load.drills[0]);
}

std::vector<std::string> warnings_of(const std::string& text) { return parse_drills(text).warnings; }

}  // namespace

TEST(DrillsParse, BuiltinLibraryIsCompleteAndClean) {
  const std::string_view text = builtin_drills_text();
  // The byte and line counts pin the built-in text exactly, so any edit to the library must update
  // them here. The marker line at the start is the same one that stops migration in the load
  // tests.
  EXPECT_EQ(text.size(), 16676u);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 746);
  EXPECT_EQ(text.find('\r'), std::string_view::npos);
  EXPECT_EQ(text.find('\t'), std::string_view::npos);
  EXPECT_TRUE(text.starts_with("# Kavix drills v2\n"));
  EXPECT_TRUE(text.ends_with("preview  = 5\n"));

  const DrillLoad load = parse_drills(text);
  EXPECT_TRUE(load.warnings.empty());
  EXPECT_FALSE(load.notice.has_value());
  ASSERT_EQ(load.drills.size(), 64u);
  struct Skill {
    const char* name;
    int count;
  };
  // The drills are grouped by skill in this order, and the counts 14, 12, 10, 9, 10 and 9 sum to
  // the 64 drills.
  const Skill skills[] = {{"Clicking", 14}, {"Tracking", 12}, {"Switching", 10},
                          {"Reaction", 9},  {"Precision", 10}, {"Movement", 9}};
  std::size_t at = 0;
  for (const Skill& s : skills) {
    for (int i = 0; i < s.count; ++i, ++at) EXPECT_EQ(load.drills[at].skill, s.name) << load.drills[at].name;
  }
  EXPECT_EQ(load.drills[63].name, "Hop Track");
  for (const DrillDef& d : load.drills) {
    EXPECT_LE(d.preview, 5u) << d.name;
    EXPECT_FALSE(d.desc.empty()) << d.name;
  }
}

TEST(DrillsParse, EveryKeyReadsByItsRule) {
  struct Case {
    const char* settings;
    const char* want;  // a piece of the text form
  };
  // Keys ignore case. Numbers come from the first number found in the value, so "about 30 s" reads
  // 30. Values are clamped to each key's range, for example time to 5..600 and size to 0.04..3.
  // Whole-number keys truncate toward zero and saturate at the 64-bit limits. Colours are hex with
  // an optional "+", and a leading pair beyond six digits is ignored. Strafe keeps only the size
  // of its speed, while orbit and spiral keep the sign. A delay is sorted, a single value fills
  // both ends, a third number is ignored, and negative values become 0.
  const Case cases[] = {
      {"skill = Tracking", "skill: \"Tracking\","},
      {"Skill = my Own skill", "skill: \"my Own skill\","},
      {"skill =", "skill: \"\","},
      {"desc = a = b", "desc: \"a = b\","},
      {"MODE = Track", "mode: Track,"},
      {"mode = react now", "mode: React,"},
      {"cue = colour", "cue: Color,"},
      {"cue = SOUND", "cue: Sound,"},
      {"time = about 30 s", "time: 30.0,"},
      {"time = 1", "time: 5.0,"},
      {"time = 1e9", "time: 600.0,"},
      {"size = 0.01", "size: 0.04,"},
      {"size = 9", "size: 3.0,"},
      {"distance = 1", "distance: 2.0,"},
      {"distance = 0.5e2", "distance: 40.0,"},
      {"height = -0", "height: -0.0,"},
      {"height = -9", "height: -3.0,"},
      {"targets = 0", "targets: 1,"},
      {"targets = 20", "targets: 12,"},
      {"targets = 2.9", "targets: 2,"},
      {"decoys = 9", "decoys: 6,"},
      {"decoys = -3", "decoys: 0,"},
      {"preview = 7", "preview: 5,"},
      {"level = 0", "level: 1,"},
      {"level = 5", "level: 3,"},
      {"hit = 99.9", "hit: 99,"},
      {"miss = -50.7", "miss: -50,"},
      {"miss = -1e30", "miss: -9223372036854775808,"},
      {"bonus = -5", "bonus: 0,"},
      {"rate = -12.5", "rate: -12.5,"},
      {"hp = -1", "hp: 0.0,"},
      {"life = 2.5", "life: 2.5,"},
      {"shrink = -0.5", "shrink: 0.0,"},
      {"strafe = 20", "strafe: 12.0,"},
      {"delay = 2 1", "delay: (1.0, 2.0),"},
      {"delay = 1.5", "delay: (1.5, 1.5),"},
      {"delay = -1 2 9", "delay: (0.0, 2.0),"},
      {"color = ff6a1f", "color: 16738847,"},
      {"colour = FF6A1F", "color: 16738847,"},
      {"color = +ff6a1f", "color: 16738847,"},
      {"color = 00ff6a1f", "color: 16738847,"},
      {"color = ffff6a1f", "color: 16738847,"},
      {"wave = yes", "wave: true,"},
      {"cover = On", "cover: true,"},
      {"jump = TRUE", "jump: true,"},
      {"crouch = 1", "crouch: true,"},
      {"still = off", "still: false }"},
      {"spawn = grid 3 3", "spawn: Grid { cols: 3, rows: 3, gap: 1.75 },"},
      {"spawn = grid x 3 y 3", "spawn: Grid { cols: 3, rows: 3, gap: 1.75 },"},
      {"spawn = grid 9 0", "spawn: Grid { cols: 8, rows: 1, gap: 1.75 },"},
      {"spawn = grid 3 3 0.1", "spawn: Grid { cols: 3, rows: 3, gap: 0.2 },"},
      {"spawn = Box 7 -2", "spawn: Box { w: 7.0, h: 0.0 },"},
      {"spawn = column 5", "spawn: Box { w: 0.0, h: 5.0 },"},
      {"spawn = line 9", "spawn: Line { w: 9.0 },"},
      {"spawn = ring 0.1", "spawn: Ring { r: 0.2 },"},
      {"spawn = centre", "spawn: Center,"},
      {"spawn = spider 9 4.2", "spawn: Spider { w: 9.0, h: 4.2 },"},
      {"move = strafe -3", "motion: Strafe(3.0),"},
      {"move = orbit -3", "motion: Orbit(-3.0),"},
      {"move = spiral -4.2", "motion: Spiral(-4.2),"},
      {"move = peek 0.2", "motion: Peek(0.5),"},
      {"move = jiggle -0.1", "motion: Jiggle(0.5),"},
      {"move = wander 2", "motion: Wander(2.0),"},
      {"move = zigzag 3.4", "motion: Zigzag(3.4),"},
      {"move = bounce 1", "motion: Bounce(1.0),"},
      {"move = jump 3", "motion: Jump(3.0),"},
      {"move = strafe 3\nmove = none", "motion: None,"},
      {"move = strafe 2\nmove = strafe", "motion: Strafe(2.0),"},  // unusable: left as it was
      {"hit = 5\nhit = oops", "hit: 5,"},                           // a key given twice keeps its last usable value
  };
  for (const Case& c : cases) {
    const std::string form = form_after(c.settings);
    EXPECT_NE(form.find(c.want), std::string::npos) << c.settings << "\n wants " << c.want << "\n in " << form;
  }
}

TEST(DrillsParse, FixUpsHoldWhateverTheKeyOrder) {
  struct Case {
    const char* settings;
    const char* want;
  };
  // Fix-ups run after the whole section is read, so key order does not matter. A grid caps targets
  // at its cell count, 2 × 2 = 4. Center and spider force a single target. Peek and jiggle force
  // cover on.
  const Case cases[] = {
      {"targets = 5\nspawn = grid 2 2", "targets: 4,"},
      {"spawn = grid 2 2\ntargets = 5", "targets: 4,"},
      {"targets = 6\nspawn = center", "targets: 1,"},
      {"spawn = spider 8 3\ntargets = 6", "targets: 1,"},
      {"cover = 0\nmove = peek 9", "cover: true,"},
      {"move = jiggle 4\ncover = no", "cover: true,"},
  };
  for (const Case& c : cases) {
    const std::string form = form_after(c.settings);
    EXPECT_NE(form.find(c.want), std::string::npos) << c.settings << "\n in " << form;
  }
}

TEST(DrillsParse, SectionLinesNameDrills) {
  struct Case {
    const char* line;
    const char* name;
  };
  const Case cases[] = {
      {"[Grid Pop]", "Voduderu"}, {"[a,b]", "a b"},        {"[Foo", "Foo"},
      {"[[Foo]]", "Foo"},         {"  [ Bar ] # note", "Bar"}, {"[Grid Pop ]", "Voduderu"},
  };
  for (const Case& c : cases) {
    const DrillLoad load = parse_drills(c.line);
    ASSERT_EQ(load.drills.size(), 1u) << c.line;
    EXPECT_EQ(load.drills[0].name, c.name) << c.line;
    EXPECT_TRUE(load.warnings.empty()) << c.line;
  }
}

TEST(DrillsParse, UnusableLinesAreSkippedWithTheirWarning) {
  struct Case {
    std::string text;
    std::vector<std::string> warnings;
  };
  // Line numbers count blank and comment lines, and the key is quoted in lower case. inf, nan and
  // a value beyond the float range are rejected. After "color = ", the "#" starts a comment and
  // leaves an empty value. A byte-order mark is not stripped, so the first line fails and the
  // setting after it has no drill. A CR before each LF is dropped.
  const Case cases[] = {
      {"time = 30\n[A]", {"line 1: setting before any [drill]"}},
      {"nonsense\n[A]", {"line 1: expected key = value"}},
      {"[A]\n\n# comment\nspeed = 3", {"line 4: unknown setting 'speed'"}},
      {"[A]\nSPEED = 3", {"line 2: unknown setting 'speed'"}},
      {"[A]\ntime = fast", {"line 2: can't read 'fast' for time"}},
      {"[A]\nTime =   inf  ", {"line 2: can't read 'inf' for time"}},
      {"[A]\nrate = nan", {"line 2: can't read 'nan' for rate"}},
      {"[A]\nspawn = box 1e39 3", {"line 2: can't read 'box 1e39 3' for spawn"}},
      {"[A]\ncolor = #ff6a1f", {"line 2: can't read '' for color"}},
      {"[A]\ncolour = 0xff6a1f", {"line 2: can't read '0xff6a1f' for colour"}},
      {"[A]\ncolor = ff 6a1f", {"line 2: can't read 'ff 6a1f' for color"}},
      {"[A]\ncolor = +", {"line 2: can't read '+' for color"}},
      {"[A]\ncolor = 1ff6a1f00", {"line 2: can't read '1ff6a1f00' for color"}},
      {"[A]\nwave = 2", {"line 2: can't read '2' for wave"}},
      {"[A]\nmode = shoot", {"line 2: can't read 'shoot' for mode"}},
      {"[A]\ncue = beep", {"line 2: can't read 'beep' for cue"}},
      {"[A]\nspawn = grid 3", {"line 2: can't read 'grid 3' for spawn"}},
      {"[A]\nspawn = hexagon 3 3", {"line 2: can't read 'hexagon 3 3' for spawn"}},
      {"[A]\nmove = strafe", {"line 2: can't read 'strafe' for move"}},
      {"[A]\nmove = teleport 3", {"line 2: can't read 'teleport 3' for move"}},
      {"[A]\ndelay = soon", {"line 2: can't read 'soon' for delay"}},
      {"[]\n[ ]\n", {"line 1: empty drill name", "line 2: empty drill name"}},
      {"\xEF\xBB\xBF[A]\ntime = 30", {"line 1: expected key = value", "line 2: setting before any [drill]"}},
      {"[A]\r\ntime = x\r\nlevel = y", {"line 2: can't read 'x' for time", "line 3: can't read 'y' for level"}},
  };
  for (const Case& c : cases) EXPECT_EQ(warnings_of(c.text), c.warnings) << c.text;
}

TEST(DrillsParse, SettingsAfterAnEmptySectionKeepChangingTheDrillBefore) {
  // An empty name starts no drill, so "time = 40" still lands on A and overrides 30.
  const DrillLoad load = parse_drills("[A]\ntime = 30\n[]\ntime = 40\n");
  ASSERT_EQ(load.drills.size(), 1u);
  EXPECT_EQ(load.drills[0].time, 40.0f);
  EXPECT_EQ(load.warnings, std::vector<std::string>{"line 3: empty drill name"});
}

TEST(DrillsParse, UnicodeWhiteSpaceIsTrimmedAndSeparatesWords) {
  // No-break space and ideographic space around a value, em space between words.
  const DrillLoad load = parse_drills("[A]\n\u00a0size\u3000=\u00a00.3\u2003m\u00a0\ndesc = \u3000hi\u3000\n");
  ASSERT_EQ(load.drills.size(), 1u);
  EXPECT_TRUE(load.warnings.empty());
  EXPECT_EQ(load.drills[0].size, 0.3f);
  EXPECT_EQ(load.drills[0].desc, "hi");
}

// A drill's texts are read as far as a page can show them whole and no further, so no drill makes
// a frame measure more: a name of the fonts' narrowest glyph as wide as a 3440 × 1440 window (the
// run's drill name, 13.5 px, across 2,580 logical px) stays whole; longer texts are cut at a
// character boundary, read as if the file stopped there; a warning quotes no more of a value.
TEST(DrillsParse, LongTextsAreReadAsFarAsAPageShowsThem) {
  FontStore fonts = load_fonts();
  DrawList dl;
  dl.measurer = &fonts;
  std::string widest;
  while (measure_text(dl, 0, 13.5f, -0.005f, widest) <= 2580.0f) widest += "\u2044";

  const std::string million(1'000'000, 'n');
  const std::string kept(kMaxPlayerTextChars, 'n');
  std::string wide_chars;  // three bytes each
  for (int i = 0; i < 2000; ++i) wide_chars += "\u65e5";
  struct Case {
    std::string written;
    std::string read;
  };
  const Case cases[] = {
      {widest, widest},
      {million, kept},
      {wide_chars, wide_chars.substr(0, 3 * kMaxPlayerTextChars)},
      {std::string(kMaxPlayerTextChars - 1, 'a') + "\u00e9\u00e9",  // the cut between two two-byte letters
       std::string(kMaxPlayerTextChars - 1, 'a') + "\u00e9"},
      {"Ab" + std::string(kMaxPlayerTextChars, ' ') + "cd", "Ab"},
  };
  for (const Case& c : cases) {
    const DrillLoad load = parse_drills("[" + c.written + "]\nskill = " + c.written + "\ndesc = " + c.written + "\n");
    ASSERT_EQ(load.drills.size(), 1u);
    // Compared whole but reported by length: a failure must not print a megabyte.
    const DrillDef& d = load.drills[0];
    for (const std::string* read : {&d.name, &d.skill, &d.desc})
      EXPECT_TRUE(*read == c.read) << c.written.size() << " bytes written, " << read->size() << " read";
    EXPECT_TRUE(is_valid_utf8(d.name));
  }

  // Two drills whose names differ only past the cut are two drills of one name, as two sections
  // of the same name always were.
  const DrillLoad twins = parse_drills("[" + million + "]\n[" + million + "x]\n");
  ASSERT_EQ(twins.drills.size(), 2u);
  EXPECT_TRUE(twins.drills[0].name == kept && twins.drills[1].name == kept);

  // The setting line's own line holds a million-character value and the next line a
  // million-character key. Each warning quotes only the kept length, not the whole text.
  const std::vector<std::string> warned = warnings_of("[A]\ntime = " + million + "\n" + million + " = 1\n");
  ASSERT_EQ(warned.size(), 2u);
  EXPECT_TRUE(warned[0] == "line 2: can't read '" + kept + "' for time") << warned[0].size();
  EXPECT_TRUE(warned[1] == "line 3: unknown setting '" + kept + "'") << warned[1].size();
}
