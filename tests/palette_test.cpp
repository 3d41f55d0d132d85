// The command palette: the match score and the ranked list for the queries a player types, the
// window's typing, keys and mouse frame by frame, and what each quick action does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fake_programs.h"
#include "kit_cmds.h"
#include "menu/app.h"
#include "menu/drill_start.h"
#include "menu/navigation.h"
#include "menu/palette.h"
#include "menu/palette_actions.h"
#include "menu/palette_items.h"
#include "platform/file_manager.h"
#include "sound/sound_controls.h"
#include "temp_data_folder.h"
#include "typing_burst.h"
#include "wait_until.h"

using namespace kavix;

namespace {

std::vector<std::string> labels(const std::vector<PaletteItem>& items) {
  std::vector<std::string> out;
  for (const PaletteItem& it : items) out.push_back(it.label);
  return out;
}

// An application on a fresh data folder with the built-in drills, silent, its intro over.
class Palette : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("KAVIX_DEMO");
    set_sound_on(false);
    app = app_new();
    app.settings.sound = false;
    app.settings.demo = true;
    app.intro_t = 10.0f;
    dl.measurer = &fake;
  }

  // One palette frame with this input; the pointer as given (far away by default).
  void frame(std::string typed = "", std::vector<MenuKeyCode> keys = {}, float mx = -100, float my = -100,
             bool clicked = false) {
    FrameInput in;
    in.typed_text = std::move(typed);
    for (MenuKeyCode k : keys) in.menu_keys.push_back(MenuKey{k, 0});
    in.dt = 1.0f / 60;
    in.time += 1.0f / 60;
    in.mouse[0] = dl.mouse[0] = mx;
    in.mouse[1] = dl.mouse[1] = my;
    in.clicked = dl.clicked = clicked;
    dl.cmds.clear();
    draw_palette(app, dl, in);
  }

  std::size_t drill_named(std::string_view name) const {
    for (std::size_t i = 0; i < app.drills.size(); ++i)
      if (app.drills[i].name == name) return i;
    ADD_FAILURE() << "no drill " << name;
    return 0;
  }

  TempDataFolder data;
  App app;
  kit_test::FakeMeasure fake;
  DrawList dl;
};

}  // namespace

// ---------------------------------------------------------------- matching

TEST(PaletteMatch, ScoreFollowsTheFirstRuleThatApplies) {
  struct Case {
    std::string_view text, query;
    int score;
  };
  const Case cases[] = {
      {"Settings", "", 1},
      {"Settings", "set", 4},
      {"Reset my settings", "set", 3},         // a word starts with it
      {"Edit my crosshair", "mr", 2},          // m...r in order
      {"Play a random drill", "ra dr", 2},     // the inner space is skipped, never a word start
      {"Play a random drill", "random drill", 2},  // a space in the query: no word start
      {"Voduderu", "grid", 0},                 // g, r, i, d do not occur in order
      {"Voduderu", "vod", 4},
      {"Settings", "SET", 0},                  // queries arrive lower-case; upper case never matches
      {"Café-bar", "bar", 3},                  // é is a letter, the hyphen separates
      {"ÄRGER", "är", 4},                      // the candidate is lower-cased beyond ASCII
      {"日本語 Drill", "drill", 3},            // a run of CJK letters is a word of its own
      {"x²y", "y", 2},                         // ² is numeric, so x²y is one word
      {"ab", "abc", 0},
      {"Go / No-Go", "no-go", 2},              // a separator in the query: no word start, only in order
  };
  for (const Case& c : cases)
    EXPECT_EQ(palette_match_score(c.text, c.query), c.score) << c.text << " / " << c.query;

  EXPECT_EQ(palette_query_key("  SeT \t"), "set");
  EXPECT_EQ(palette_query_key("ÄB"), "äb");
}

TEST(PaletteMatch, DrillsAlsoMatchWeaklyThroughTheirSkill) {
  struct Case {
    std::string label, skill, query;
    int score;  // 0: dropped
  };
  const Case cases[] = {
      {"Smooth Strafe", "Tracking", "track", 2},  // skill begins with it: 4 counts 2
      {"Micro Track", "Tracking", "track", 3},    // the label's own word start is stronger
      {"Orbit", "Fast Tracking", "track", 1},     // a skill word start: 3 counts 1
      {"Orbit", "Tracking", "tkg", 0},            // skill in order only: counts 0, label nothing
      {"Orbit", "Tracking", "orb", 4},
  };
  for (const Case& c : cases) {
    PaletteItem it{.label = c.label, .tag = c.skill, .action = {PaletteActionKind::OpenDrill, 0, 3}};
    EXPECT_EQ(filter_palette_item(it, c.query), c.score > 0) << c.label << " / " << c.query;
    if (c.score > 0) { EXPECT_EQ(it.score, c.score) << c.label << " / " << c.query; }
  }
  // A page or an action never matches through its tag.
  PaletteItem page{.label = "Play", .tag = "Page", .action = {PaletteActionKind::GoToPage, 0, 0}};
  EXPECT_FALSE(filter_palette_item(page, "page"));
}

TEST_F(Palette, RankedListsForThePlayersQueries) {
  const std::string today = "Play today's drill (" + app.drills[daily_drill_index(app)].name + ")";
  EXPECT_EQ(labels(palette_items(app, "")),
            (std::vector<std::string>{"Play", "Drills", "Progress", "Leaderboard", "Signature", "Settings", today,
                                      "Play a random drill", "Find my sens"}));
  EXPECT_EQ(palette_items(app, "")[0].shortcut, "CTRL 1");
  EXPECT_EQ(palette_items(app, "set").at(0).label, "Settings");
  EXPECT_EQ(palette_items(app, "vod").at(0).label, "Voduderu");

  const auto pl = labels(palette_items(app, "pl"));
  ASSERT_GE(pl.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(pl.begin(), pl.begin() + 4),
            (std::vector<std::string>{"Play", today, "Play a random drill", "Playlists"}));

  // "grid": by the rule no candidate holds g, r, i, d in order but today's entry when its drill
  // name does; Voduderu is never among them.
  for (const std::string& label : labels(palette_items(app, "grid"))) EXPECT_NE(label, "Voduderu");

  // "track": names with a word "track" first, then drills matching through the skill with 2.
  const std::vector<PaletteItem> track = palette_items(app, "track");
  ASSERT_EQ(track.size(), kPaletteMaxRows);
  // Today's entry stands before the drills, so it leads on a day whose drill has a word "track".
  const bool today_tracks = app.drills[daily_drill_index(app)].name.find("Track") != std::string::npos;
  EXPECT_EQ(track[0].label, today_tracks ? today : "Micro Track");
  std::size_t by_skill = 0;
  for (std::size_t i = 0; i < track.size(); ++i) {
    if (i > 0) { EXPECT_LE(track[i].score, track[i - 1].score); }
    if (track[i].score == 3) { EXPECT_NE(track[i].label.find("Track"), std::string::npos) << track[i].label; }
    if (track[i].score == 2) { EXPECT_EQ(track[i].tag, "Tracking") << track[i].label; }
    by_skill += track[i].score == 2 && track[i].label.find("Track") == std::string::npos;
  }
  EXPECT_GT(by_skill, 0u);

  // The toggles name what they will do.
  app.is_fullscreen = false;
  app.settings.sound = true;
  EXPECT_EQ(palette_items(app, "fullscreen").at(0).label, "Go fullscreen");
  EXPECT_EQ(palette_items(app, "turn").at(0).label, "Turn sound off");

  // Without drills there is no today's entry and the ninth row is the crosshair editor.
  app.drills.clear();
  EXPECT_EQ(palette_items(app, "").back().label, "Edit my crosshair");
  EXPECT_EQ(palette_items(app, "today").size(), 0u);
}

// ---------------------------------------------------------------- the window, frame by frame

TEST_F(Palette, TypingKeysAndTheHighlight) {
  app.palette = open_palette_with_query("");
  frame(std::string(45, 'x'));
  EXPECT_EQ(app.palette.query->size(), 40u);  // the 41st character does nothing
  app.palette = open_palette_with_query(std::string(39, 'x'));
  frame("\xF0\x9F\x8E\xAF" "y");  // a character beyond the BMP counts as one
  EXPECT_EQ(*app.palette.query, std::string(39, 'x') + "\xF0\x9F\x8E\xAF");

  app.palette = open_palette_with_query("");
  frame("", {MenuKeyCode::Up});
  EXPECT_EQ(app.palette.selected, 8u);  // wraps to the last of nine
  frame("", {MenuKeyCode::Down});
  EXPECT_EQ(app.palette.selected, 0u);
  frame("", {MenuKeyCode::Down, MenuKeyCode::Down});
  frame("p");
  EXPECT_EQ(app.palette.selected, 0u) << "typing sends the highlight back to the first row";
  frame("", {MenuKeyCode::Down, MenuKeyCode::Backspace});
  EXPECT_EQ(app.palette.selected, 0u);
  EXPECT_EQ(*app.palette.query, "");

  app.palette = open_palette_with_query("zzzz");
  frame("", {MenuKeyCode::Down, MenuKeyCode::Up, MenuKeyCode::Enter});
  EXPECT_EQ(app.palette.selected, 0u);
  EXPECT_TRUE(app.palette.open) << "Enter with no row keeps the palette open";
  EXPECT_EQ(app.page, Page::Play);
}

TEST_F(Palette, TypingAndKeysOfOneFrameApplyInTheOrderTheyCame) {
  using kit_test::add_typing;
  using Key = MenuKeyCode;
  // Each burst arrives within one frame.
  const auto burst = [&](std::initializer_list<kit_test::TypingPiece> pieces) {
    FrameInput in;
    add_typing(in, pieces);
    in.dt = 1.0f / 60;
    in.mouse[0] = in.mouse[1] = dl.mouse[0] = dl.mouse[1] = -100;
    dl.cmds.clear();
    draw_palette(app, dl, in);
  };
  app.palette = open_palette_with_query("");
  burst({"abc", Key::Backspace, "xy"});
  EXPECT_EQ(*app.palette.query, "abxy");
  app.palette = open_palette_with_query("");
  burst({"lyric", Key::Backspace, Key::Backspace, Key::Backspace, Key::Backspace, Key::Backspace, "fov"});
  EXPECT_EQ(*app.palette.query, "fov");

  // Down and Enter before "zzzz" pick row 1 of the list as it stood (Drills); the same keys after
  // "zzzz" find an empty list, and the palette stays open.
  app.palette = open_palette_with_query("");
  burst({"zzzz", Key::Down, Key::Enter});
  EXPECT_TRUE(app.palette.open);
  EXPECT_EQ(app.page, Page::Play);
  app.palette = open_palette_with_query("");
  burst({Key::Down, Key::Enter, "zzzz"});
  EXPECT_EQ(app.page, Page::Drills);
  EXPECT_FALSE(app.palette.open);
  for (int i = 0; i < 60 && app.palette.query; ++i) frame();
  EXPECT_FALSE(app.palette.query) << "the query goes once the panel has faded";
  EXPECT_EQ(app.anims.springs.count("pal#a"), 0u);

  // Enter runs the first row of what was typed before it: "prog" goes to Progress.
  app.palette = open_palette_with_query("");
  burst({"lyr", Key::Backspace, Key::Backspace, Key::Backspace, "prog", Key::Enter, "x"});
  EXPECT_EQ(app.page, Page::Progress);
}

TEST_F(Palette, MouseHoverSelectsClickRunsAndAPressOutsideCloses) {
  app.palette = open_palette_with_query("");
  const float x = 1920 / 2.0f, row3 = std::round(0.15f * 1080) + 68 + 46 * 3 + 23;
  for (int i = 0; i < 30; ++i) frame("", {}, x, row3);  // the panel settles on its spring
  EXPECT_EQ(app.palette.selected, 3u);
  frame("", {MenuKeyCode::Down}, x, row3);  // a still mouse leaves the arrows alone
  EXPECT_EQ(app.palette.selected, 4u);
  frame("", {}, x, row3, true);
  EXPECT_EQ(app.page, Page::Leaderboard);

  app.palette = open_palette_with_query("");
  frame("", {}, 20, 20, true);
  EXPECT_FALSE(app.palette.open);
  EXPECT_EQ(app.page, Page::Leaderboard);
}

// ---------------------------------------------------------------- quick actions

TEST_F(Palette, EachQuickActionDoesItsJob) {
  using K = PaletteActionKind;
  run_palette_action(app, {K::GoToPage, static_cast<std::uint8_t>(Page::Progress), 0});
  EXPECT_EQ(app.page, Page::Progress);
  EXPECT_EQ(app.back_history.back(), Page::Play);

  run_palette_action(app, {K::OpenDrill, 0, drill_named("Orbit")});
  EXPECT_EQ(app.page, Page::Drills);
  EXPECT_EQ(app.panel_drill, std::optional<std::size_t>(drill_named("Orbit")));
  EXPECT_EQ(app.reveal_drill, drill_named("Orbit"));

  struct OverlayCase { std::uint8_t target; Overlay want; };
  for (const OverlayCase c : {OverlayCase{0, Overlay::FieldOfView}, OverlayCase{1, Overlay::Controls},
                              OverlayCase{2, Overlay::Playlists}, OverlayCase{3, Overlay::Customize}}) {
    app.typed_kind = TypedKind::Dpi;
    app.typed_value = "1600";
    run_palette_action(app, {K::OpenOverlay, c.target, 0});
    EXPECT_EQ(app.overlay, c.want);
    EXPECT_EQ(app.settings.dpi, 1600u) << "a typed value is taken first";
  }
  run_palette_action(app, {K::EditCrosshair, 0, 0});
  EXPECT_TRUE(app.editor_open);
  EXPECT_EQ(app.overlay, Overlay::None);

  run_palette_action(app, {K::FindMySens, 0, 0});
  EXPECT_EQ(app.finder.phase, FinderPhase::Intro);
  EXPECT_FALSE(app.editor_open);
  close_overlays(app);

  run_palette_action(app, {K::PlayTodaysDrill, 0, 0});
  ASSERT_TRUE(app.drill);
  EXPECT_EQ(app.drill->def.name, app.drills[daily_drill_index(app)].name);
  leave_drill(app);

  const std::uint64_t seed = app.seed;
  run_palette_action(app, {K::PlayRandomDrill, 0, 0});
  ASSERT_TRUE(app.drill);
  EXPECT_NE(app.seed, seed);
  leave_drill(app);

  run_palette_action(app, {K::ToggleFullscreen, 0, 0});
  EXPECT_TRUE(app.fullscreen_requested);

  app.save_requested = false;
  run_palette_action(app, {K::ToggleSound, 0, 0});
  EXPECT_TRUE(app.settings.sound);
  EXPECT_TRUE(app.save_requested);
  EXPECT_EQ(app.toast.text, "Sound's on.");
  run_palette_action(app, {K::ToggleSound, 0, 0});
  EXPECT_EQ(app.toast.text, "Sound's off.");

  app.drills.clear();
  run_palette_action(app, {K::PlayRandomDrill, 0, 0});
  run_palette_action(app, {K::PlayTodaysDrill, 0, 0});
  EXPECT_FALSE(app.drill);
}

TEST_F(Palette, ExportWritesTheCsvAndShowsItInTheFileManager) {
  kavix_test::FakePrograms bin;
  bin.add("xdg-open");
  // A data folder whose path holds a space: the path still reaches the file manager whole.
  const std::filesystem::path appdata = data.folder().parent_path() / "my data";
  setenv("APPDATA", appdata.c_str(), 1);
  const std::filesystem::path folder = appdata / "Kavix";
  std::filesystem::create_directories(folder);

  app.settings.runs.push_back(RunRecord{.drill = "Orbit, the \"fast\" one", .skill = "Tracking", .score = 1234,
                                        .when_unix = 1700000000, .accuracy = 0.5f});
  app.settings.runs.push_back(RunRecord{.drill = "Voduderu", .skill = "Clicking", .score = 99});
  run_palette_action(app, {PaletteActionKind::ExportRuns, 0, 0});
  EXPECT_EQ(app.toast.text, "Saved 2 runs to kavix-runs.csv.");
  const std::filesystem::path csv = folder / "kavix-runs.csv";
  std::ifstream f(csv);
  std::stringstream text;
  text << f.rdbuf();
  EXPECT_EQ(text.str().substr(0, 56), "when_unix,drill,skill,score,accuracy,hits,misses,rating\n");
  EXPECT_NE(text.str().find("\"Orbit, the \"\"fast\"\" one\""), std::string::npos);
  // No file manager answers on the bus here, so its folder opens.
  const std::vector<std::string> call = bin.calls("xdg-open");
  ASSERT_EQ(call.size(), 2u);
  EXPECT_EQ(call[1], folder.string());

  // The file cannot be replaced (a folder stands in its place): the failure toast, no file manager.
  std::filesystem::remove(bin.log("xdg-open"));
  std::filesystem::remove(csv);
  std::filesystem::create_directories(csv / "inside");
  run_palette_action(app, {PaletteActionKind::ExportRuns, 0, 0});
  EXPECT_EQ(app.toast.text, "Couldn't save the CSV. Check that " + folder.string() + " is writable.");
  // Once every hand-off to the file manager is made and every program started has ended, a file
  // manager that had been asked for would have logged its call.
  ASSERT_TRUE(kavix_test::wait_until([] { return file_manager_workers_running() == 0; }));
  ASSERT_TRUE(bin.wait_for_stand_ins());
  EXPECT_FALSE(std::filesystem::exists(bin.log("xdg-open")));
}

TEST_F(Palette, ThePressThatOpensItNeitherClosesItNorPicksARow) {
  // The sidebar's search box opens the palette on a press, and the palette runs in that frame.
  app.palette = open_palette_with_query("");
  frame("", {}, 20, 20, true);  // outside the panel
  EXPECT_TRUE(app.palette.open);
  app.palette = open_palette_with_query("");
  anim_forget_prefix(app.anims, "pal#");
  frame("", {}, 1920 / 2.0f, std::round(0.15f * 1080) + 68 + 23, true);  // on row 0
  EXPECT_TRUE(app.palette.open);
  EXPECT_EQ(app.page, Page::Play);
  frame("", {}, 20, 20, true);  // the next press outside closes it
  EXPECT_FALSE(app.palette.open);
}
