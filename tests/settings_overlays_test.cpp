// The settings overlays and the crosshair editor driven frame by frame: the controls overlay's
// capture rules, closing by keys and Done, the customize overlay's hit sound and reset, and the
// crosshair editor's reset with undo.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/widget_behaviour.h"
#include "kit_cmds.h"
#include "menu/app.h"
#include "menu/navigation.h"
#include "menu/overlays/controls_overlay.h"
#include "menu/overlays/crosshair_editor.h"
#include "menu/overlays/customize_overlay.h"
#include "menu/overlays/fov_overlay.h"
#include "sound/sound_controls.h"

using namespace kavix;

namespace {

using OverlayFn = void (*)(App&, DrawList&, const FrameInput&);

// One app and a way to run frames of an overlay with the mouse, a click, keys and pressed names.
struct Driver {
  // One App per Driver, so each case starts from a fresh app with only the overlay chosen.
  App app;
  // Every frame's DrawList is handed this same measurer.
  kit_test::FakeMeasure measure;
  OverlayFn draw;

  // set_sound_on takes no App, so the sound it turns off is kept outside the App and stays off
  // after this Driver is gone.
  explicit Driver(OverlayFn fn, Overlay overlay) : draw(fn) {
    set_sound_on(false);
    app.overlay = overlay;
  }
  // menu_keys carry the navigation keys the overlay acts on (Escape, Enter), while pressed carries
  // key names such as "KeyQ" or "Mouse1" for a key capture to take.
  void frame(float x = 0, float y = 0, bool click = false, std::vector<MenuKey> keys = {},
             std::vector<std::string> pressed = {}) {
    FrameInput in;
    in.dt = 1.0f / 60;
    in.menu_keys = std::move(keys);
    in.pressed_keys = std::move(pressed);
    DrawList dl;
    dl.measurer = &measure;
    // The pointer and the click go to both the DrawList and the FrameInput; held is never set, so
    // a click lasts one frame.
    dl.mouse[0] = in.mouse[0] = x;
    dl.mouse[1] = in.mouse[1] = y;
    dl.clicked = in.clicked = click;
    // Each frame begins a widget frame on the app's animations before drawing, as the main view's
    // frames do.
    begin_widget_frame(app.anims);
    draw(app, dl, in);
  }
  // Hovers for a while, then clicks; a click also arrives as the pressed "Mouse1".
  void click(float x, float y) {
    // Thirty frames at 1/60 s give half a second of hover before the press.
    for (int i = 0; i < 30; ++i) frame(x, y);
    frame(x, y, true, {}, {"Mouse1"});
  }
};

const MenuKey kEscape{MenuKeyCode::Escape, 0};
const MenuKey kEnter{MenuKeyCode::Enter, 0};

// The controls card at 1920 x 1080: (410, 130, 1100, 820), rows of 56 from y 326.
constexpr float kMainKeyX = 410 + 1100 - 48 - 314 + 75, kOtherKeyX = kMainKeyX + 164;
// Centre of an action's row, relying on BindAction's values following the rows' order: Jump, slot
// 3, gives 130 + 196 + 168 + 28 = 522.
float key_row_y(BindAction a) { return 130 + 196 + 56 * static_cast<float>(a) + 28; }
// Done is centred at (538, 877).
constexpr float kControlsDoneX = 410 + 48 + 80, kControlsButtonY = 130 + 820 - 98 + 25;

}  // namespace

TEST(ControlsOverlay, CaptureRulesBindSwapClearOrCancel) {
  struct Case {
    const char* what;
    BindAction action;
    bool other;
    std::string pressed;
    KeySlot want;                                   // the awaited slot afterwards
    std::optional<std::pair<BindAction, KeySlot>> also;  // another slot that changed
  };
  using S = std::optional<std::string>;
  const Case cases[] = {
      {"Backspace keeps Shoot's main key", BindAction::Shoot, false, "Backspace", {S("Mouse1"), S()}, {}},
      {"Backspace clears Shoot's other key", BindAction::Shoot, true, "Backspace", {S("Mouse1"), S()}, {}},
      {"Delete keeps Leave's main key", BindAction::Leave, false, "Delete", {S("Escape"), S()}, {}},
      {"Delete clears Crouch's other key", BindAction::Crouch, true, "Delete", {S("ControlLeft"), S()}, {}},
      {"a letter binds", BindAction::Leave, false, "KeyQ", {S("KeyQ"), S()}, {}},
      {"Escape cancels", BindAction::Restart, false, "Escape", {S("KeyR"), S()}, {}},
      {"a taken key swaps", BindAction::Jump, false, "KeyA", {S("KeyA"), S()},
       std::pair{BindAction::Left, KeySlot{S("Space"), S("ArrowLeft")}}},
      {"a key on an unset place leaves its old place empty", BindAction::Restart, true, "KeyD", {S("KeyR"), S("KeyD")},
       std::pair{BindAction::Right, KeySlot{S(), S("ArrowRight")}}},
      {"mouse buttons bind", BindAction::Jump, true, "Mouse4", {S("Space"), S("Mouse4")}, {}},
  };
  for (const Case& c : cases) {
    // Fresh defaults for every case, so no case sees another's binding.
    Keybinds binds = default_keybinds();
    apply_key_capture(binds, c.action, c.other, c.pressed);
    // Slots are indexed by the action's enum value.
    EXPECT_EQ(binds.slots[static_cast<std::size_t>(c.action)], c.want) << c.what;
    if (c.also) {
      EXPECT_EQ(binds.slots[static_cast<std::size_t>(c.also->first)], c.also->second) << c.what;
    }
  }
}

TEST(ControlsOverlay, CaptureTakesTheNextPressAndOnlyIdleKeysClose) {
  Driver d(draw_controls_overlay, Overlay::Controls);
  const float jump = key_row_y(BindAction::Jump);

  // Clicking Jump's main key starts a capture; the click itself is not captured.
  d.click(kMainKeyX, jump);
  // The capture starts but Jump (slot 3) still holds Space: the click that opened it is not taken
  // as the new key.
  EXPECT_EQ(d.app.key_capture, BindAction::Jump);
  EXPECT_FALSE(d.app.key_capture_secondary);
  EXPECT_EQ(d.app.settings.binds.slots[3].primary, "Space");

  // Escape cancels the capture and does not close; the next Escape closes.
  d.frame(0, 0, false, {kEscape}, {"Escape"});
  // Escape pressed during a capture is spent on cancelling it, so the overlay stays open.
  EXPECT_EQ(d.app.key_capture, BindAction::None);
  EXPECT_EQ(d.app.overlay, Overlay::Controls);
  EXPECT_EQ(d.app.settings.binds.slots[3].primary, "Space");

  // Enter while capturing binds Enter (the first of two presses), and play's Enter swaps to Space.
  d.click(kOtherKeyX, jump);
  ASSERT_EQ(d.app.key_capture, BindAction::Jump);
  d.frame(0, 0, false, {kEnter}, {"Enter", "KeyK"});
  EXPECT_EQ(d.app.settings.binds.slots[3].secondary, "Enter");
  EXPECT_EQ(d.app.settings.binds.slots[7].primary, std::nullopt);
  EXPECT_EQ(d.app.overlay, Overlay::Controls);
  // A binding made through capture asks for the settings to be saved.
  EXPECT_TRUE(d.app.save_requested);

  // Done while a capture waits binds the left button there and closes in the same frame.
  d.click(kOtherKeyX, key_row_y(BindAction::Restart));
  ASSERT_EQ(d.app.key_capture, BindAction::Restart);
  d.click(kControlsDoneX, kControlsButtonY);
  // The Done click also arrives as the pressed "Mouse1", which the waiting capture binds to
  // Restart's other key (slot 5) before the overlay closes; Shoot (slot 0) loses it, having no key
  // to swap back.
  EXPECT_EQ(d.app.settings.binds.slots[5].secondary, "Mouse1");
  EXPECT_EQ(d.app.settings.binds.slots[0].primary, std::nullopt) << "Mouse1 left Shoot";
  EXPECT_EQ(d.app.overlay, Overlay::None);
  EXPECT_EQ(d.app.key_capture, BindAction::None);

  // Idle, Enter closes.
  d.app.overlay = Overlay::Controls;
  d.frame(0, 0, false, {kEnter}, {"Enter"});
  EXPECT_EQ(d.app.overlay, Overlay::None);
}

TEST(ControlsOverlay, ResetOffersUndoOnlyAfterAChange) {
  Driver d(draw_controls_overlay, Overlay::Controls);
  // Reset is centred at x 717, on the Done buttons' row.
  const float reset_x = 410 + 222 + 85;
  d.click(reset_x, kControlsButtonY);
  // Resetting keys that already match the defaults raises no toast, so there is nothing to undo.
  EXPECT_FALSE(d.app.toast.text.has_value()) << "the defaults were in place";

  rebind_key(d.app.settings.binds, BindAction::Jump, false, "KeyF");
  const Keybinds changed = d.app.settings.binds;
  d.click(reset_x, kControlsButtonY);
  EXPECT_EQ(d.app.settings.binds, default_keybinds());
  EXPECT_EQ(d.app.toast.text, "Keys reset to default.");
  // Undo restores the binds exactly as they were before the reset, KeyF on Jump included.
  undo_last_change(d.app);
  EXPECT_EQ(d.app.settings.binds, changed);
}

TEST(Overlays, EscapeEnterAndDoneCloseEveryOverlay) {
  struct Case {
    const char* what;
    OverlayFn draw;
    Overlay overlay;
    float done_x, done_y;  // Done's centre at 1920 x 1080
  };
  // Field of view: card (340, 160, 1240, 760), right column at 340 + 120 + 521.
  // Customize: card (340, 150, 1240, 780), controls from 340 + 48 + 546 + 56.
  const Case cases[] = {
      {"field of view", draw_fov_overlay, Overlay::FieldOfView, 981 + 80, 160 + 760 - 73},
      {"controls", draw_controls_overlay, Overlay::Controls, kControlsDoneX, kControlsButtonY},
      {"customize", draw_customize_overlay, Overlay::Customize, 990 + 80, 150 + 780 - 73},
  };
  for (const Case& c : cases) {
    for (const MenuKey key : {kEscape, kEnter}) {
      Driver d(c.draw, c.overlay);
      // A non-zero page clock makes its return to 0 on closing observable.
      d.app.page_clock = 5;
      // One idle frame first so the overlay has drawn and opened before the key arrives; closing
      // must then drop its "ov#in" spring.
      d.frame();
      d.frame(0, 0, false, {key});
      EXPECT_EQ(d.app.overlay, Overlay::None) << c.what;
      EXPECT_EQ(d.app.page_clock, 0.0f) << c.what;
      EXPECT_FALSE(d.app.anims.springs.contains("ov#in")) << c.what;
    }
    // A separate Driver for Done, so the key cases leave nothing behind for it.
    Driver d(c.draw, c.overlay);
    d.click(c.done_x, c.done_y);
    EXPECT_EQ(d.app.overlay, Overlay::None) << c.what << " Done";
  }
}

TEST(CustomizeOverlay, AHitSoundChoiceAppliesAtOnceAndResetOffersUndo) {
  Driver d(draw_customize_overlay, Overlay::Customize);
  // Choice 0 goes with the default look, so the first frame finds nothing to apply or save.
  set_hit_sound_choice(0);
  d.frame();
  EXPECT_FALSE(d.app.save_requested) << "nothing changed, nothing written";

  LookStyle look = d.app.settings.look;
  look.hit_sound = HitSound::Thud;
  look.rising_pitch = false;
  // apply_look writes the look and also pushes its hit sound and rising pitch to the sound side;
  // Thud shows there as choice 2.
  apply_look(d.app, look);
  EXPECT_EQ(d.app.settings.look.hit_sound, HitSound::Thud);
  EXPECT_EQ(hit_sound_choice(), 2u);
  EXPECT_FALSE(rising_pitch_on());
  EXPECT_TRUE(d.app.save_requested);

  // Reset sits at (1222, 857).
  const float reset_x = 990 + 172 + 60, reset_y = 150 + 780 - 73;
  d.click(reset_x, reset_y);
  EXPECT_EQ(d.app.settings.look, LookStyle{});
  EXPECT_EQ(hit_sound_choice(), 0u);
  EXPECT_TRUE(rising_pitch_on());
  EXPECT_EQ(d.app.toast.text, "Look reset to default.");
  undo_last_change(d.app);
  EXPECT_EQ(d.app.settings.look, look);

  d.app.toast.text.reset();
  // The defaults are put in place directly, so the second reset has no change to report.
  d.app.settings.look = LookStyle{};
  d.click(reset_x, reset_y);
  EXPECT_FALSE(d.app.toast.text.has_value()) << "the defaults were in place";
  // The hit sound choice and rising pitch are held outside the App, so they are put back for the
  // tests that follow.
  set_hit_sound_choice(0);
  set_rising_pitch_on(true);
}

TEST(CustomizeOverlay, PreviewHitsEveryElevenTenthsOfASecond) {
  struct Case {
    float t;
    std::uint64_t cycle;
    float phase;
  };
  // The beat repeats every 1.1 s: 1.2 s is cycle 1 at phase 0.1, 5.6 s is 5 × 1.1 + 0.1, 1.0 s is
  // still cycle 0, and a negative time gives cycle 0 at phase 0.
  const Case cases[] = {{0, 0, 0}, {1.0f, 0, 1.0f}, {1.2f, 1, 0.1f}, {5.6f, 5, 0.1f}, {-3, 0, 0}};
  for (const Case& c : cases) {
    const PreviewBeat b = customize_preview_beat(c.t);
    EXPECT_EQ(b.cycle, c.cycle) << c.t;
    EXPECT_NEAR(b.phase, c.phase, 1e-4f) << c.t;
  }
}

TEST(CrosshairEditor, ResetShowsAToastWhoseUndoPutsEverythingBack) {
  Driver d(draw_crosshair_editor, Overlay::None);
  d.app.editor_open = true;
  d.app.settings.xhair.shape = CrosshairShape::Circle;
  d.app.settings.xhair.gap = -4;
  d.app.settings.xhair.outline = false;
  d.app.settings.crosshair = 6;
  const CrosshairStyle before = d.app.settings.xhair;
  // Card (370, 180, 1180, 720): right column from 370 + 48 + 496 + 48; Reset 140 wide after 174.
  d.click(962 + 174 + 70, 180 + 720 - 73);
  EXPECT_EQ(d.app.settings.xhair, CrosshairStyle{});
  // Reset also returns the preset to 1 alongside the default style.
  EXPECT_EQ(d.app.settings.crosshair, 1u);
  EXPECT_EQ(d.app.toast.text, "Crosshair reset to default.");
  // The reset leaves the editor open; only a closing key or button shuts it.
  EXPECT_TRUE(d.app.editor_open);
  undo_last_change(d.app);
  EXPECT_EQ(d.app.settings.xhair, before);
  EXPECT_EQ(d.app.settings.crosshair, 6u);

  d.app.page_clock = 3;
  // Enter closes the editor and zeroes the page clock, as it does for the overlays.
  d.frame(0, 0, false, {kEnter});
  EXPECT_FALSE(d.app.editor_open);
  EXPECT_EQ(d.app.page_clock, 0.0f);

  struct Text {
    float value;
    bool percent;
    const char* want;
  };
  // Plain values show one decimal; percent values are times 100 with none, so 0.2 shows as "20%".
  const Text texts[] = {{-4, false, "-4.0"}, {8, false, "8.0"}, {0.2f, true, "20%"}, {1, true, "100%"}};
  for (const Text& t : texts) EXPECT_EQ(crosshair_value_text(t.value, t.percent), t.want);
}

TEST(CrosshairEditor, ASwatchPicksItsPresetAtOnce) {
  Driver d(draw_crosshair_editor, Overlay::None);
  d.app.editor_open = true;
  // Swatches are 36 apart from x 1088, so this click at x 1304 falls on preset 6.
  d.click(962 + 126 + 36 * 6, 180 + 230);
  EXPECT_EQ(d.app.settings.crosshair, 6u);
  EXPECT_TRUE(d.app.save_requested);
}

TEST(FovOverlay, ARowPicksItsGameWithTheSameTurnAndMatchesItsView) {
  Driver d(draw_fov_overlay, Overlay::FieldOfView);
  d.app.settings.fov_match = false;
  d.app.settings.game_fov = 103;
  // Card (340, 160, 1240, 760): game rows from (376, 356), 545 wide, 62 apart.
  d.click(376 + 272, 356 + 62 * 1 + 28);
  EXPECT_EQ(d.app.settings.game, 1u);
  // Picking a game rewrites the sensitivity (the test name speaks of keeping the same turn), turns
  // fov matching on and takes the game's field of view, here 90, while the overlay stays open.
  EXPECT_FLOAT_EQ(d.app.settings.sens, 1.114f);
  EXPECT_FLOAT_EQ(d.app.settings.game_fov, 90);
  EXPECT_TRUE(d.app.settings.fov_match);
  EXPECT_TRUE(d.app.save_requested);
  EXPECT_EQ(d.app.overlay, Overlay::FieldOfView);

  struct Case {
    std::size_t game;
    const char* want;
  };
  // A locked game names its single value; any other names its range and aspect.
  const Case cases[] = {{0, "Locked at 103 · Horizontal 16:9"}, {2, "70 to 110 · Horizontal 4:3"}};
  for (const Case& c : cases) EXPECT_EQ(game_fov_range_text(c.game), c.want);
}
