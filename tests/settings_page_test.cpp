// The Settings page and its Sensitivity tile: the sentence, sensitivity conversions between games,
// the wheel steps, the advice line's states, the tiles' layout and the editors the tiles open.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "games/game_table.h"
#include "kit/widget_behaviour.h"
#include "kit_cmds.h"
#include "menu/app.h"
#include "menu/overlays/fov_overlay.h"
#include "menu/pages/sens_tile.h"
#include "menu/pages/settings_page.h"
#include "sound/sound_controls.h"

using namespace kavix;

namespace {

// Indices into the game table in its order; step_game wraps over exactly these six, so index 5
// steps forward to 0.
constexpr std::size_t kValorant = 0, kCs2 = 1, kApex = 2, kOverwatch = 3, kCod = 4, kTf2 = 5;

// The watch after enough runs whose flicks point at the given cm/360.
SensWatch watch_pointing_at(float cm) {
  SensWatch w;
  // Five runs is past the three that the advice line waits for: "one_left", with two runs, still
  // asks for one more.
  w.run_count = 5;
  w.h_weight = 10;
  // With a weight of 10, h_sum / h_weight is log(cm), so the watch's weighted log average points
  // at exactly cm.
  w.h_sum = 10 * std::log(cm);
  return w;
}

}  // namespace

TEST(SensTile, SentenceShowsTheGameAndTheTypedOrStoredValues) {
  struct Case {
    const char* what;
    std::size_t game;
    float sens, dpi;
    TypedKind typing;
    std::string typed;
    std::string want;
  };
  // A sens under 10 shows three decimals and one from 10 shows two. A typed sens shows as typed
  // ("1.2"). Typing an empty DPI leaves two spaces between "with" and "DPI".
  const Case cases[] = {
      {"defaults", kValorant, 0.35f, 800, TypedKind::None, "", "I play Valorant at 0.350 with 800 DPI."},
      {"two decimals from 10", kCod, 12.5f, 1600, TypedKind::None, "", "I play Call of Duty at 12.50 with 1600 DPI."},
      {"typing the sens", kCs2, 1.1f, 400, TypedKind::Sens, "1.2", "I play CS2 at 1.2 with 400 DPI."},
      {"typing the DPI", kTf2, 2, 800, TypedKind::Dpi, "", "I play TF2 / Source at 2.000 with  DPI."},
  };
  for (const Case& c : cases) {
    App app;
    app.settings.game = c.game;
    app.settings.sens = c.sens;
    app.settings.dpi = c.dpi;
    app.typed_kind = c.typing;
    app.typed_value = c.typed;
    EXPECT_EQ(sentence_text(app), c.want) << c.what;
    const SentenceValues v = sentence_values(app);
    EXPECT_EQ(v.sens_editing, c.typing == TypedKind::Sens) << c.what;
    EXPECT_EQ(v.dpi_editing, c.typing == TypedKind::Dpi) << c.what;
  }
}

TEST(SensTile, ConvertingBetweenGamesKeepsTheTurnAndStaysInTheSettingsRange) {
  struct Case {
    const char* what;
    float sens;
    std::size_t from, to;
    float want;
  };
  const Case cases[] = {
      {"Valorant to CS2", 0.35f, kValorant, kCs2, 1.114f},
      {"CS2 back to Valorant", 1.114f, kCs2, kValorant, 0.35f},
      {"same units", 2.5f, kApex, kTf2, 2.5f},
      {"Overwatch to Valorant", 3.712f, kOverwatch, kValorant, 0.35f},
      {"too high is held at the top", 50, kValorant, kOverwatch, kMaxSens},
      {"too low is held at the bottom", 0.01f, kOverwatch, kValorant, kMinSens},
      {"NaN falls to the bottom", NAN, kValorant, kCs2, kMinSens},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(same_turn_sens(c.sens, c.from, c.to), c.want) << c.what;

  // Switching the game on the tile and picking it in the field-of-view overlay.
  Settings s;
  s.game = kValorant;
  s.sens = 0.35f;
  s.fov_match = false;
  s.game_fov = 103;
  switch_game(s, kCod);
  EXPECT_EQ(s.game, kCod);
  // Call of Duty shares Overwatch's units here: 0.35 in Valorant becomes 3.712, as in the
  // Overwatch case above.
  EXPECT_FLOAT_EQ(s.sens, 3.712f);
  EXPECT_FLOAT_EQ(s.game_fov, 80);
  // switch_game takes the new game's field of view but leaves fov_match as it was; pick_fov_game
  // below turns it on.
  EXPECT_FALSE(s.fov_match);
  pick_fov_game(s, kCs2);
  EXPECT_EQ(s.game, kCs2);
  EXPECT_FLOAT_EQ(s.sens, 1.114f);
  EXPECT_FLOAT_EQ(s.game_fov, 90);
  EXPECT_TRUE(s.fov_match);
  const float cm_before = cm_per_360(s.sens, game_row(s.game).degrees_per_count, s.dpi);
  // Twelve steps are two full cycles of six games, so the game ends back at CS2. The 0.05 cm
  // tolerance checks that repeated conversions do not drift the turn.
  for (int i = 0; i < 12; ++i) switch_game(s, step_game(s.game, 1));
  EXPECT_NEAR(cm_per_360(s.sens, game_row(s.game).degrees_per_count, s.dpi), cm_before, 0.05f);
}

TEST(SensTile, WheelStepsWrapTheGameAndHoldSensAndDpiInRange) {
  struct GameCase {
    std::size_t game;
    int step;
    std::size_t want;
  };
  // {0, -7, 5} wraps a step larger than the list: -7 mod 6 leaves 5. {9, 1, 0} shows that an index
  // already out of range still lands on 0.
  const GameCase games[] = {{0, 1, 1}, {4, 1, 5}, {5, 1, 0}, {0, -1, 5}, {3, -1, 2}, {0, -7, 5}, {9, 1, 0}};
  for (const GameCase& c : games) EXPECT_EQ(step_game(c.game, c.step), c.want) << c.game << " by " << c.step;

  struct ValueCase {
    float value;
    int step;
    float want;
  };
  // A step of 1 lowers the value and -1 raises it. Steps are 0.1 from 2 upward and 0.01 below, so
  // 1.99 rises to 2.0 and 2.0 falls to 1.9. Results are held within 0.01 to 99.
  const ValueCase sens[] = {{2.0f, 1, 1.9f},   {2.0f, -1, 2.1f},  {1.99f, -1, 2.0f}, {1.99f, 1, 1.98f},
                            {0.015f, 1, 0.01f}, {0.01f, 1, 0.01f}, {98.95f, -1, 99}, {99, -1, 99}};
  for (const ValueCase& c : sens) EXPECT_FLOAT_EQ(wheel_sens(c.value, c.step), c.want) << c.value << " by " << c.step;
  // DPI moves in steps of 50, held between 100 and 32000, so 120 falls only to 100.
  const ValueCase dpi[] = {{800, 1, 750}, {800, -1, 850}, {120, 1, 100}, {100, 1, 100}, {31990, -1, 32000}};
  for (const ValueCase& c : dpi) EXPECT_FLOAT_EQ(wheel_dpi(c.value, c.step), c.want) << c.value << " by " << c.step;
}

TEST(SensTile, AdviceLineFollowsTheWatch) {
  Settings base;  // Valorant 0.35 at 800 DPI: 46.7 cm/360
  const float suggested = 0.544f;  // the watch's suggestion for 30 cm/360
  struct Case {
    const char* what;
    SensWatch watch;
    bool suggestion;
    std::string want;
  };
  SensWatch one_left = watch_pointing_at(30);
  one_left.run_count = 2;
  SensWatch declined = watch_pointing_at(30);
  declined.declined = suggested * 1.03f;  // within 4 %: still quiet
  SensWatch declined_other = watch_pointing_at(30);
  // A 10 % gap from the declined value is past the 4 % window, so the suggestion comes back.
  declined_other.declined = suggested * 1.1f;
  const std::string turn = "One full turn is 46.7 cm of mouse travel. ";
  // A suggestion replaces the whole line, so this text carries no turn prefix.
  const std::string suggest = "Your flicks keep stopping short. Kavix thinks 0.544 (30.0 cm) would suit you better.";
  const Case cases[] = {
      {"no runs yet", SensWatch{}, false,
       turn + "Kavix checks your flicks while you play. Give it 3 more runs and it'll tell you if your sens is off."},
      {"one run to go", one_left, false,
       turn + "Kavix checks your flicks while you play. Give it 1 more run and it'll tell you if your sens is off."},
      {"close enough", watch_pointing_at(47), false,
       turn + "Kavix keeps checking your flicks while you play, and this sens fits you."},
      {"a suggestion", watch_pointing_at(30), true, suggest},
      {"passed on it", declined, false,
       turn + "You passed on the last suggestion, so Kavix's keeping quiet for now."},
      {"passed on another", declined_other, true, suggest},
  };
  for (const Case& c : cases) {
    Settings s = base;
    s.watch = c.watch;
    const AdviceLine line = advice_line(s);
    EXPECT_EQ(line.suggestion, c.suggestion) << c.what;
    EXPECT_EQ(line.text, c.want) << c.what;
  }
  Settings over = base;
  over.watch = watch_pointing_at(70);
  // The vertical flicks point at 50 cm against 70 horizontally, giving the ×1.40 (70 / 50). The
  // sens 0.233 is 0.35 × 46.7 / 70.
  over.watch.v_weight = 10;
  over.watch.v_sum = 10 * std::log(50.0f);
  EXPECT_EQ(advice_line(over).text,
            "Your flicks keep landing past targets. Kavix thinks 0.233 (70.0 cm, vertical ×1.40) would suit you better.");
}

TEST(SettingsPage, TilesGrowWithTheWindowBetweenTheirLimits) {
  struct Case {
    float window_h;
    float sens_h, bottom_h;
  };
  // At 720 and 850 the Sensitivity tile stays at its 500 minimum while the bottom row grows. From
  // 900 both grow, and the bottom row stops at 150.
  const Case cases[] = {{720, 500, 110}, {850, 500, 144}, {900, 544, 150}, {1080, 640, 150}};
  for (const Case& c : cases) {
    const SettingsLayout l = settings_layout(260, 40, 1588, c.window_h);
    EXPECT_FLOAT_EQ(l.tiles[0].h, c.sens_h) << c.window_h;
    EXPECT_FLOAT_EQ(l.tiles[4].h, c.bottom_h) << c.window_h;
    // The three tiles beside Sensitivity share its height less two 14 px gaps: (500 - 28) / 3 ≈
    // 157.3.
    EXPECT_FLOAT_EQ(l.tiles[1].h, (c.sens_h - 28) / 3) << c.window_h;
    EXPECT_FLOAT_EQ(l.tiles[4].y, l.tiles[0].y + c.sens_h + 14) << c.window_h;
    // The last tile's right edge meets the page's right edge, 260 + 1588 = 1848.
    EXPECT_FLOAT_EQ(l.tiles[6].x + l.tiles[6].w, 260 + 1588) << c.window_h;
  }
}

namespace {

// Drives the page frame by frame with the mouse at a point: one frame to hover, one to click.
struct PageDriver {
  App app;
  kit_test::FakeMeasure measure;
  FrameInput in;

  PageDriver() {
    set_sound_on(false);
    app.page = Page::Settings;
    // Sixty frames at this step add one second to page_clock before click_at clicks.
    in.dt = 1.0f / 60;
  }
  void frame(float x, float y, bool click) {
    DrawList dl;
    dl.measurer = &measure;
    // The mouse and click go both to the draw list and to the frame input, so drawing and hit
    // tests see the same point.
    dl.mouse[0] = in.mouse[0] = x;
    dl.mouse[1] = in.mouse[1] = y;
    dl.clicked = in.clicked = click;
    begin_widget_frame(app.anims);
    app.page_clock += in.dt;
    draw_settings_page(app, dl, in, 260, 40, 1588);
  }
  void click_at(float x, float y) {
    for (int i = 0; i < 60; ++i) frame(x, y, false);  // the tiles have entered
    frame(x, y, true);
  }
};

}  // namespace

TEST(SettingsPage, EditorTilesOpenTheirEditorAndTheSentenceTypes) {
  // These are the same position and width that PageDriver passes to draw_settings_page, so the
  // tile rectangles match what is drawn.
  const SettingsLayout l = settings_layout(260, 40, 1588, 1080);
  struct Case {
    std::size_t tile;
    Overlay overlay;
    bool editor;
  };
  const Case cases[] = {{1, Overlay::FieldOfView, false},
                        {2, Overlay::None, true},
                        {4, Overlay::Controls, false},
                        {6, Overlay::Customize, false}};
  for (const Case& c : cases) {
    PageDriver d;
    // The typed DPI is set before each click, so every tile case also checks that clicking commits
    // it.
    d.app.typed_kind = TypedKind::Dpi;
    d.app.typed_value = "1600";
    const Rect& r = l.tiles[c.tile];
    d.click_at(r.x + r.w / 2, r.y + r.h / 2);
    EXPECT_EQ(d.app.overlay, c.overlay) << c.tile;
    EXPECT_EQ(d.app.editor_open, c.editor) << c.tile;
    EXPECT_FLOAT_EQ(d.app.settings.dpi, 1600) << "a click on a tile commits what was typed";
  }

  // The sentence's sens chip (after "I play Valorant at " in the fake 10 px font) starts typing
  // the shown sens; the wheel over the game chip steps back from the first game to the last.
  PageDriver d;
  const float sentence_x = l.tiles[0].x + 40, baseline = l.tiles[0].y + 116;
  const float sens_x = sentence_x + 10 * static_cast<float>(std::string("I play Valorant at ").size()) + 5;
  d.click_at(sens_x, baseline - 10);
  EXPECT_EQ(d.app.typed_kind, TypedKind::Sens);
  EXPECT_EQ(d.app.typed_value, "0.350");
  // Typing is cleared so that the wheel frame starts with nothing typed.
  d.app.typed_kind = TypedKind::None;
  d.in.wheel = -1;
  d.frame(sentence_x + 75, baseline - 10, false);
  EXPECT_EQ(d.app.settings.game, kTf2);
  EXPECT_FLOAT_EQ(d.app.settings.sens, 1.114f);
  EXPECT_FLOAT_EQ(d.app.settings.game_fov, 90);
  EXPECT_TRUE(d.app.save_requested);
}
