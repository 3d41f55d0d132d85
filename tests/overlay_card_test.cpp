// The settings overlays' shared card: its size in the window, which keys close it, and what
// closing clears.
#include <gtest/gtest.h>

#include "menu/app.h"
#include "menu/overlays/overlay_card.h"

using namespace kavix;

TEST(OverlayCard, SizeFollowsTheWindowUpToEachOverlaysCap) {
  struct Case {
    float win_w, win_h;
    OverlayCardSize size;
    Rect want;
  };
  // Below the cap, the card keeps a margin of 120 px on each side and 80 px above and below:
  // 1280x720 gives 1040x560. At the cap it is centred: (1920-1240)/2 = 340 and (1080-760)/2 = 160.
  // For 1921x1081, (1921-1240)/2 = 340.5 becomes 341. A 200x100 window gives a zero-size card at
  // the centre.
  const Case cases[] = {
      {1280, 720, kFovCardSize, {120, 80, 1040, 560}},
      {1480, 920, kFovCardSize, {120, 80, 1240, 760}},
      {1920, 1080, kFovCardSize, {340, 160, 1240, 760}},
      {1920, 1080, kControlsCardSize, {410, 130, 1100, 820}},
      {1921, 1081, kCustomizeCardSize, {341, 151, 1240, 780}},  // halves round away from zero
      {200, 100, kPlaylistsCardSize, {100, 50, 0, 0}},          // a tiny window gives an empty card
  };
  for (const Case& c : cases) {
    const Rect r = overlay_card_rect(c.win_w, c.win_h, c.size);
    EXPECT_EQ(r.x, c.want.x) << c.win_w << "x" << c.win_h;
    EXPECT_EQ(r.y, c.want.y) << c.win_w << "x" << c.win_h;
    EXPECT_EQ(r.w, c.want.w) << c.win_w << "x" << c.win_h;
    EXPECT_EQ(r.h, c.want.h) << c.win_w << "x" << c.win_h;
  }
}

TEST(OverlayCard, EscapeAndEnterCountOnlyWithoutACaptureOrTextEdit) {
  const MenuKey esc{MenuKeyCode::Escape, 0}, enter{MenuKeyCode::Enter, 0};
  const MenuKey play{MenuKeyCode::Action, static_cast<std::uint8_t>(BindAction::Play)};
  const MenuKey restart{MenuKeyCode::Action, static_cast<std::uint8_t>(BindAction::Restart)};
  struct Case {
    const char* what;
    std::vector<MenuKey> keys;
    bool capture, editing;
    OverlayKeys want;
  };
  // The wanted fields are escape, enter and play. Enter sets enter and play together, the key
  // bound to Play sets only play, and a key bound to any other action sets none.
  const Case cases[] = {
      {"nothing", {}, false, false, {}},
      {"escape", {esc}, false, false, {true, false, false}},
      {"enter is also play", {enter}, false, false, {false, true, true}},
      {"the key bound to play", {play}, false, false, {false, false, true}},
      {"another action", {restart}, false, false, {}},
      {"both in one frame", {enter, esc}, false, false, {true, true, true}},
      {"a key capture takes them", {esc, enter}, true, false, {}},
      {"a text edit takes them", {esc, enter}, false, true, {}},
  };
  for (const Case& c : cases) {
    App app;
    // Either a pending key capture or an open text edit is enough to swallow Escape and Enter for
    // the whole frame.
    if (c.capture) app.key_capture = BindAction::Jump;
    if (c.editing) app.text_field_edit = "abc";
    FrameInput in;
    in.menu_keys = c.keys;
    const OverlayKeys k = overlay_keys(app, in);
    EXPECT_EQ(k.escape, c.want.escape) << c.what;
    EXPECT_EQ(k.enter, c.want.enter) << c.what;
    EXPECT_EQ(k.play, c.want.play) << c.what;
  }
}

TEST(OverlayCard, EntranceStartsAtZeroAndClosingForgetsItWithTheCaptureAndTheEdit) {
  App app;
  app.overlay = Overlay::Controls;
  DrawList dl;
  FrameInput in;
  in.dt = 1.0f / 60;
  // The entrance value starts just above zero on the first frame at 60 fps, then climbs past 0.95
  // after about two seconds of frames.
  const OverlayCard first = begin_overlay_card(app, dl, in, kControlsCardSize, {"Controls", "Your keys.", ""});
  EXPECT_GT(first.appear, 0.0f);
  EXPECT_LT(first.appear, 0.2f);
  for (int i = 0; i < 120; ++i) begin_overlay_card(app, dl, in, kControlsCardSize, {});
  EXPECT_GT(begin_overlay_card(app, dl, in, kControlsCardSize, {}).appear, 0.95f);

  app.key_capture = BindAction::Jump;
  app.key_capture_secondary = true;
  app.text_field = TextFieldKind::PlaylistName;
  app.text_field_edit = "half typed";
  app.page_clock = 3.0f;
  animate(app.anims, "tile#Play", 1.0f, in.dt, 100, 10);
  animate(app.anims, "nav#x", 1.0f, in.dt, 100, 10);
  // Closing clears the capture, its secondary flag, the text field and its edit, the page clock,
  // the entrance spring and the tile spring, but keeps the nav spring.
  close_overlay(app);
  EXPECT_EQ(app.overlay, Overlay::None);
  EXPECT_EQ(app.key_capture, BindAction::None);
  EXPECT_FALSE(app.key_capture_secondary);
  EXPECT_EQ(app.text_field, TextFieldKind::None);
  EXPECT_FALSE(app.text_field_edit.has_value());
  EXPECT_EQ(app.page_clock, 0.0f);
  EXPECT_FALSE(app.anims.springs.contains("ov#in"));
  EXPECT_FALSE(app.anims.springs.contains("tile#Play"));
  EXPECT_TRUE(app.anims.springs.contains("nav#x"));
  app.overlay = Overlay::Controls;
  // The entrance spring was dropped on close, so reopening starts the entrance from near zero
  // again.
  EXPECT_LT(begin_overlay_card(app, dl, in, kControlsCardSize, {}).appear, 0.2f);
}
