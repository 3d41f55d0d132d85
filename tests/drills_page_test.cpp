// The Drills page: which drills show and in what order, the typed search, Up and Down between
// columns, and frame-driven typing, arrows, stars and the panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "drill/drills_file.h"
#include "kit/widget_behaviour.h"
#include "fake_programs.h"
#include "kit_cmds.h"
#include "menu/app.h"
#include "menu/drills_editor.h"
#include "menu/navigation.h"
#include "menu/pages/drills_page.h"
#include "platform/files.h"
#include "sound/sound_controls.h"
#include "temp_data_folder.h"
#include "typing_burst.h"
#include "wait_until.h"

using namespace kavix;

namespace {

DrillDef drill(std::string name, std::string skill, std::string desc = "", std::uint8_t level = 1) {
  DrillDef d;
  d.name = std::move(name);
  d.skill = std::move(skill);
  d.desc = std::move(desc);
  d.level = level;
  return d;
}

RunRecord run(std::string name, float rating) {
  RunRecord r;
  r.drill = std::move(name);
  r.rating = rating;
  return r;
}

std::vector<std::vector<std::string>> names(const std::vector<DrillGroup>& groups, std::span<const DrillDef> drills) {
  std::vector<std::vector<std::string>> out;
  for (const DrillGroup& g : groups) {
    out.emplace_back();
    out.back().push_back(g.skill + ":");
    for (const std::size_t i : g.drills) out.back().push_back(drills[i].name);
  }
  return out;
}

}  // namespace

TEST(DrillsPageRules, FilterSearchGroupsAndSorts) {
  const std::vector<DrillDef> drills = {
      drill("Orbit", "Tracking", "Follow the ball round."),
      drill("Wide", "Clicking", "Big flicks across the wall.", 2),
      drill("Odd", "Juggling"),
      drill("Sway", "tracking", "", 3),
      drill("Tiny", "Clicking", "", 3),
      drill("Peek", "Reaction"),
  };
  Settings s;
  s.favs = {"Tiny", "Peek"};
  s.runs = {run("Wide", 4.0004f), run("Tiny", 4.0001f), run("Orbit", -1), run("Sway", 2.0f)};
  using V = std::vector<std::vector<std::string>>;
  struct Case {
    const char* what;
    DrillFilter filter;
    DrillSort sort;
    std::string query;
    V want;
  };
  const Case cases[] = {
      {"groups by skill in skill order, any case, others last", DrillFilter::All, DrillSort::Usual, "",
       V{{"Clicking:", "Wide", "Tiny"}, {"Tracking:", "Orbit", "Sway"}, {"Reaction:", "Peek"}, {"Juggling:", "Odd"}}},
      {"starred only", DrillFilter::Starred, DrillSort::Usual, "", V{{"Clicking:", "Tiny"}, {"Reaction:", "Peek"}}},
      {"a skill chip takes any letter case", DrillFilter::Tracking, DrillSort::Usual, "",
       V{{"Tracking:", "Orbit", "Sway"}}},
      {"search reads descriptions, trimmed and lower-cased", DrillFilter::All, DrillSort::Usual, "  FLICK ",
       V{{"Clicking:", "Wide"}}},
      {"search reads skills", DrillFilter::All, DrillSort::Usual, "jugg", V{{"Juggling:", "Odd"}}},
      {"nothing matches", DrillFilter::Clicking, DrillSort::Usual, "orbit", V{}},
      {"best ratings equal to the thousandth tie; unrated last", DrillFilter::All, DrillSort::YourBest, "",
       V{{"Clicking:", "Wide", "Tiny"}, {"Tracking:", "Sway", "Orbit"}, {"Reaction:", "Peek"}, {"Juggling:", "Odd"}}},
      {"unplayed first", DrillFilter::All, DrillSort::Unplayed, "",
       V{{"Clicking:", "Wide", "Tiny"}, {"Tracking:", "Orbit", "Sway"}, {"Reaction:", "Peek"}, {"Juggling:", "Odd"}}},
      {"hardest first", DrillFilter::All, DrillSort::Hardest, "",
       V{{"Clicking:", "Tiny", "Wide"}, {"Tracking:", "Sway", "Orbit"}, {"Reaction:", "Peek"}, {"Juggling:", "Odd"}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(names(visible_drill_groups(drills, s, c.filter, c.sort, c.query), drills), c.want) << c.what;
}

TEST(DrillsPageRules, UpAndDownPickTheNearestColumnAndTheFirstOfATie) {
  // Two groups: three cards in row 0 (columns 0..2), then one group of two cards lower down.
  const std::vector<CardSlot> slots = {{10, 52, 0}, {11, 52, 1}, {12, 52, 2}, {13, 400, 0}, {14, 400, 1}};
  EXPECT_EQ(card_above_or_below(slots, 2, true), 4u);   // column 2 down: column 1 is the nearest
  EXPECT_EQ(card_above_or_below(slots, 3, false), 0u);  // straight up
  EXPECT_EQ(card_above_or_below(slots, 0, false), std::nullopt);
  EXPECT_EQ(card_above_or_below(slots, 4, true), std::nullopt);
  // Equally near columns 0 and 2 from column 1 in a row of cards 0 and 2: the first in display order.
  const std::vector<CardSlot> gap = {{1, 0, 1}, {2, 300, 0}, {3, 300, 2}};
  EXPECT_EQ(card_above_or_below(gap, 0, true), 1u);
}

TEST(DrillsPageRules, QueryTakesLettersDigitsSpacesAndDashesUpTo24) {
  struct Case {
    std::string before, typed, after;
  };
  const Case cases[] = {
      {"", " a b", "a b"},                     // no space at the start
      {"", "über-2!?", "über-2"},              // any script; punctuation dropped
      {"", "日本", "日本"},
      {std::string(23, 'x'), "yz", std::string(23, 'x') + "y"},
      {std::string(24, 'x'), "a", std::string(24, 'x')},
  };
  for (const Case& c : cases) {
    std::string q = c.before;
    type_into_drill_query(q, c.typed);
    EXPECT_EQ(q, c.after) << c.typed;
  }
}

namespace {

// The page drawn alone, frame by frame, over six drills, without a measurer (texts 0 wide).
class DrillsPage : public ::testing::Test {
 protected:
  void SetUp() override {
    set_sound_on(false);
    std::string text;
    const char* skills[] = {"Clicking", "Clicking", "Clicking", "Tracking", "Tracking", "Reaction"};
    for (int i = 0; i < 6; ++i)
      text += "[D" + std::to_string(i) + "]\nskill = " + skills[i] + "\ntime = 5\ndesc = Drill number " +
              std::to_string(i) + ".\n";
    ASSERT_TRUE(ensure_folder(data_.folder(), FileAccess::Normal));
    ASSERT_TRUE(write_file_atomic(data_.folder() / "drills.cfg", text));
    app_ = app_new();
    app_.settings.demo = true;
    app_.page = Page::Drills;
    app_.page_clock = 5;
  }
  void frame(std::vector<MenuKey> keys = {}, std::string typed = "", std::optional<std::array<float, 2>> click = {}) {
    DrawList dl;
    FrameInput in;
    in.dt = 1.0f / 60;
    in.menu_keys = std::move(keys);
    in.typed_text = std::move(typed);
    if (click) {
      dl.mouse[0] = in.mouse[0] = (*click)[0];
      dl.mouse[1] = in.mouse[1] = (*click)[1];
      dl.clicked = in.clicked = true;
    }
    begin_widget_frame(app_.anims);
    draw_drills_page(app_, dl, in, 300, 40, 1500);
  }
  // The texts one frame lays out, measured 10 px a character.
  std::vector<std::string> drawn_texts() {
    kit_test::FakeMeasure measure;
    DrawList dl;
    dl.measurer = &measure;
    FrameInput in;
    in.dt = 1.0f / 60;
    begin_widget_frame(app_.anims);
    draw_drills_page(app_, dl, in, 300, 40, 1500);
    std::vector<std::string> texts;
    for (const kit_test::FakeMeasure::Layout& l : measure.layouts) texts.push_back(l.text);
    return texts;
  }
  void hover(std::array<float, 2> at) {
    DrawList dl;
    FrameInput in;
    in.dt = 1.0f / 60;
    dl.mouse[0] = in.mouse[0] = at[0];
    dl.mouse[1] = in.mouse[1] = at[1];
    begin_widget_frame(app_.anims);
    draw_drills_page(app_, dl, in, 300, 40, 1500);
  }
  TempDataFolder data_;
  App app_;
};

}  // namespace

TEST_F(DrillsPage, TypingFiltersArrowsMoveAndEscapeClears) {
  frame();
  EXPECT_EQ(app_.selected_drill, 0u);  // the first visible drill
  frame({}, "number 4");
  EXPECT_EQ(app_.drill_query, "number 4");
  EXPECT_EQ(app_.selected_drill, 4u);  // the selection follows the visible set
  frame({{MenuKeyCode::Escape}});
  EXPECT_EQ(app_.drill_query, "");
  EXPECT_EQ(app_.selected_drill, 4u);  // it stays while visible
  // A correction typed within one frame lands as typed: every Backspace in its place.
  const FrameInput burst = kit_test::typing_burst({"numbez", MenuKeyCode::Backspace, "r 55", MenuKeyCode::Backspace});
  frame(burst.menu_keys, burst.typed_text);
  EXPECT_EQ(app_.drill_query, "number 5");
  frame({{MenuKeyCode::Escape}});

  // The list is 1500 - 450 - 24 = 1026 px wide: three columns. Clicking holds D0..D2 in one row,
  // Tracking D3, D4 below, Reaction D5 below that.
  app_.selected_drill = 2;
  frame({{MenuKeyCode::Down}});
  EXPECT_EQ(app_.selected_drill, 4u);  // column 2 down: column 1 is nearest
  frame({{MenuKeyCode::Down}});
  EXPECT_EQ(app_.selected_drill, 5u);
  frame({{MenuKeyCode::Left}, {MenuKeyCode::Left}});
  EXPECT_EQ(app_.selected_drill, 3u);
  frame({{MenuKeyCode::Up}});
  EXPECT_EQ(app_.selected_drill, 0u);

  // A pending sensitivity entry keeps the keys and typing away from the page.
  app_.typed_kind = TypedKind::Sens;
  frame({{MenuKeyCode::Right}}, "zzz");
  EXPECT_EQ(app_.selected_drill, 0u);
  EXPECT_EQ(app_.drill_query, "");
}

// Each group's header counts its drills: Clicking 3, Tracking 2, Reaction 1.
TEST_F(DrillsPage, GroupHeadersCountTheirDrills) {
  const std::vector<std::string> texts = drawn_texts();
  for (const char* count : {"3 drills", "2 drills", "1 drill"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), count), texts.end()) << count;
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "1 drills"), texts.end());
}

// The subtitle counts the drills and their skills, each in the singular for one.
TEST_F(DrillsPage, TheSubtitleCountsDrillsAndSkills) {
  const std::vector<DrillDef> all = app_.drills;  // D0..D5: Clicking 3, Tracking 2, Reaction 1
  const std::pair<std::size_t, const char*> cases[] = {
      {1, "1 drill across 1 skill. Pick one to see how it plays."},
      {2, "2 drills across 1 skill. Pick one to see how it plays."},
      {4, "4 drills across 2 skills. Pick one to see how it plays."},
      {6, "6 drills across 3 skills. Pick one to see how it plays."},
  };
  for (const auto& [n, subtitle] : cases) {
    app_.drills.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
    const std::vector<std::string> texts = drawn_texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), subtitle), texts.end()) << subtitle;
  }
}

TEST_F(DrillsPage, NothingVisibleClearsTheSelectionAndRandomNeedsADrill) {
  frame({}, "nomatch");
  EXPECT_FALSE(app_.selected_drill.has_value());
  const std::uint64_t seed = app_.seed;
  // Random drill: the third button from the right, 150 px wide at R - 426.
  frame({}, "", std::array<float, 2>{300 + 1500 - 426 + 75, 40 + 24 + 22});
  EXPECT_FALSE(app_.drill.has_value());
  EXPECT_EQ(app_.seed, seed);
  app_.drill_query = "number 3";
  frame({}, "", std::array<float, 2>{300 + 1500 - 426 + 75, 40 + 24 + 22});
  ASSERT_TRUE(app_.drill.has_value());
  EXPECT_EQ(app_.drill->def.name, "D3");
}

TEST_F(DrillsPage, PanelStarTogglesWithUndo) {
  for (int i = 0; i < 120; ++i) frame();  // the panel has risen into place
  ASSERT_EQ(app_.selected_drill, 0u);
  // The panel's star: 36 px disc at (px + pw - 60, py + 24); the panel is 450 wide at x + 1050.
  const float px = 300 + 1026 + 24, py = 40 + 168;
  const std::array<float, 2> star{px + 450 - 60 + 18, py + 24 + 18};
  hover(star);  // the pointer rests on the star before the press, as a player's does
  frame({}, "", star);
  EXPECT_EQ(app_.settings.favs, std::vector<std::string>{"D0"});
  ASSERT_TRUE(app_.toast.text);
  EXPECT_EQ(*app_.toast.text, "Starred D0. Find it under Starred.");
  undo_last_change(app_);
  EXPECT_TRUE(app_.settings.favs.empty());
}

TEST_F(DrillsPage, EditDrillsSaysSoWhenNoEditorStarts) {
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (data_.folder() / "no-programs-here").c_str(), 1);
  for (int i = 0; i < 60; ++i) frame();
  const std::array<float, 2> edit{300 + 1500 - 66, 40 + 24 + 22};
  hover(edit);
  frame({}, "", edit);
  setenv("PATH", path.c_str(), 1);
  ASSERT_TRUE(app_.toast.text);
  EXPECT_EQ(*app_.toast.text, "No text editor opened drills.cfg. Open " + (data_.folder() / "drills.cfg").string() +
                                  " by hand.");
}

// An opener that starts but cannot open the file (xdg-open without a handler exits 3) is not
// success: the next editor is tried, frame after frame, and the toast tells what happened.
TEST_F(DrillsPage, EditDrillsFallsThroughToAnEditorThatOpensTheFile) {
  const struct {
    int xdg_open, gedit;
    std::string toast;
  } cases[] = {
      {3, 0, "Save the file and the drills update here."},
      {4, 1, "No text editor opened drills.cfg. Open " + (data_.folder() / "drills.cfg").string() + " by hand."},
  };
  for (int i = 0; i < 60; ++i) frame();
  const std::array<float, 2> edit{300 + 1500 - 66, 40 + 24 + 22};
  for (const auto& c : cases) {
    kavix_test::FakePrograms bin;
    bin.add("xdg-open", "", c.xdg_open);
    bin.add("gedit", "", c.gedit);
    for (const char* other : {"gnome-text-editor", "kate", "mousepad", "xed"}) bin.add(other, "", 1);
    app_.toast.text.reset();
    hover(edit);
    frame({}, "", edit);
    kavix_test::wait_until([&] {
      poll_drills_editor(app_);
      frame();
      return app_.toast.text.has_value();
    });
    EXPECT_EQ(app_.toast.text, c.toast);
    const std::vector<std::string> gedit = bin.calls("gedit");
    ASSERT_FALSE(gedit.empty()) << "gedit was never tried";
    EXPECT_EQ(gedit.back(), (data_.folder() / "drills.cfg").string());
  }
}
