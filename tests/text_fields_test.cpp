// The one-line text fields: the typing rules of each kind, the keys that end or cancel an edit,
// what a commit writes, and the field's hit area, underline and caret.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "board/account_requests.h"
#include "board/account_status.h"
#include "kit/text_field.h"
#include "kit_cmds.h"
#include "menu/app.h"
#include "menu/text_fields.h"
#include "typing_burst.h"

using namespace kavix;
using kit_test::FakeMeasure;
using kit_test::rect_cmds;
using kit_test::typing_burst;
using Key = MenuKeyCode;

namespace {

FrameInput typed(std::string text, std::vector<MenuKeyCode> keys = {}, bool clicked = false) {
  FrameInput in;
  in.typed_text = std::move(text);
  for (MenuKeyCode k : keys) in.menu_keys.push_back(MenuKey{k, 0});
  in.clicked = clicked;
  return in;
}

std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class TextFields : public ::testing::Test {
 protected:
  void SetUp() override {
    set_account_status(AccountStatus{});
    app.settings.demo = true;
  }
  void TearDown() override { set_account_status(AccountStatus{}); }
  App app;
};

}  // namespace

TEST_F(TextFields, EachKindKeepsItsCharactersUpToItsLimit) {
  struct Case {
    TextFieldKind kind;
    std::string typed;
    std::string kept;
  };
  const std::string e28 = repeat("é", 28);
  const Case cases[] = {
      {TextFieldKind::PlaylistName, "a;b=c|d", "abcd"},
      {TextFieldKind::PlaylistName, "a\tb\nc\xC2\x85" "d", "abcd"},  // tab, newline, U+0085
      {TextFieldKind::PlaylistName, e28 + "x", e28},                  // 28 two-byte letters fit whole
      {TextFieldKind::PlaylistName, repeat("n", 30), repeat("n", 28)},
      {TextFieldKind::BoardName, "Ann-Lee 7", "AnnLee7"},
      {TextFieldKind::BoardName, "Zoë_é", "Zo_"},                    // letters with accents are refused
      {TextFieldKind::BoardName, repeat("a", 20), repeat("a", 16)},
      {TextFieldKind::BoardPassword, " p;a=s|s\x7F\xC2\x9F ", " p;a=s|s "},
      {TextFieldKind::BoardPassword, repeat("p", 80), repeat("p", 72)},
  };
  for (const Case& c : cases) {
    start_text_edit(app, c.kind, "");
    type_into_text_field(app, typed(c.typed));
    ASSERT_TRUE(app.text_field_edit);
    EXPECT_EQ(*app.text_field_edit, c.kept) << c.typed;
  }
}

TEST_F(TextFields, BackspaceRemovesWholeCharacters) {
  start_text_edit(app, TextFieldKind::PlaylistName, "Café");
  type_into_text_field(app, typed("", {MenuKeyCode::Backspace}));
  EXPECT_EQ(*app.text_field_edit, "Caf");
  type_into_text_field(app, typed("", {MenuKeyCode::Backspace, MenuKeyCode::Backspace, MenuKeyCode::Backspace,
                                       MenuKeyCode::Backspace}));
  EXPECT_EQ(*app.text_field_edit, "");

  // Full at 16: the typed letter is dropped even though a Backspace that came after it in the same
  // frame frees room.
  start_text_edit(app, TextFieldKind::BoardName, repeat("a", 16));
  type_into_text_field(app, typed("z", {MenuKeyCode::Backspace}));
  EXPECT_EQ(*app.text_field_edit, repeat("a", 15));
}

TEST_F(TextFields, TypingAndKeysOfOneFrameLandInTheOrderTheyCame) {
  struct Case {
    const char* what;
    TextFieldKind kind;
    FrameInput in;
    std::optional<std::string> editing;  // the edit text afterwards; none: no edit runs
    TextFieldKind editing_kind;
    std::string name, password;          // the account's stored values afterwards
  };
  const Case cases[] = {
      {"a correction", TextFieldKind::PlaylistName, typing_burst({"abc", Key::Backspace, "xy"}), "abxy",
       TextFieldKind::PlaylistName, "old", "pw"},
      {"a word rubbed out", TextFieldKind::PlaylistName,
       typing_burst({"lyric", Key::Backspace, Key::Backspace, Key::Backspace, Key::Backspace, Key::Backspace, "fov"}),
       "fov", TextFieldKind::PlaylistName, "old", "pw"},
      {"room made before the letter", TextFieldKind::BoardName,
       typing_burst({"aaaaaaaaaaaaaaaa", Key::Backspace, "z"}), "aaaaaaaaaaaaaaaz",
       TextFieldKind::BoardName, "old", "pw"},
      {"the name, then the password", TextFieldKind::BoardName, typing_burst({"ann", Key::Enter, "x", Key::Backspace, "Y"}),
       "pwY", TextFieldKind::BoardPassword, "ann", "pw"},
      {"Escape, then typing", TextFieldKind::BoardPassword, typing_burst({"secret", Key::Escape, "more"}), std::nullopt,
       TextFieldKind::None, "old", "pw"},
  };
  for (const Case& c : cases) {
    app.account.board_name = "old";
    app.account.board_password = "pw";
    start_text_edit(app, c.kind, "");
    type_into_text_field(app, c.in);
    EXPECT_EQ(app.text_field_edit, c.editing) << c.what;
    if (c.editing) { EXPECT_EQ(app.text_field, c.editing_kind) << c.what; }
    EXPECT_EQ(app.account.board_name, c.name) << c.what;
    EXPECT_EQ(app.account.board_password, c.password) << c.what;
    drop_text_edit(app);
  }
}

TEST_F(TextFields, NothingChangesWithoutAnEdit) {
  app.account.board_name = "keep";
  type_into_text_field(app, typed("abc", {MenuKeyCode::Backspace, MenuKeyCode::Enter}, true));
  EXPECT_FALSE(app.text_field_edit);
  EXPECT_EQ(app.account.board_name, "keep");
  EXPECT_FALSE(app.save_requested);

  // A screen that dropped the edit text alone leaves no field focused after the next frame.
  start_text_edit(app, TextFieldKind::PlaylistName, "x");
  app.text_field_edit.reset();
  type_into_text_field(app, typed(""));
  EXPECT_EQ(app.text_field, TextFieldKind::None);
}

TEST_F(TextFields, EnterCommitsEscapeCancelsAndAPressCommits) {
  struct Case {
    std::vector<MenuKeyCode> keys;
    bool clicked;
    std::optional<std::string> stored;  // none: unchanged
    bool still_editing;
  };
  const Case cases[] = {
      {{MenuKeyCode::Enter}, false, "name_", false},
      {{MenuKeyCode::Escape}, false, std::nullopt, false},
      {{MenuKeyCode::Escape, MenuKeyCode::Enter}, false, std::nullopt, false},
      {{MenuKeyCode::Enter, MenuKeyCode::Escape}, true, "name_", false},  // Enter came first
      {{}, true, "name_", false},
      {{}, false, std::nullopt, true},
  };
  for (const Case& c : cases) {
    app.account.board_name = "old";
    start_text_edit(app, TextFieldKind::BoardName, "");
    type_into_text_field(app, typed("name_", c.keys, c.clicked));
    EXPECT_EQ(app.account.board_name, c.stored.value_or("old")) << c.keys.size() << c.clicked;
    // Enter in the name moves the edit on to the password; everything else ends it or keeps it.
    const bool to_password = c.stored && !c.clicked;
    EXPECT_EQ(app.text_field_edit.has_value(), c.still_editing || to_password);
    if (to_password) { EXPECT_EQ(app.text_field, TextFieldKind::BoardPassword); }
  }
}

TEST_F(TextFields, CommitWritesEachKindsStoredValue) {
  const std::string first = app.settings.playlists.at(0).name;
  struct Case {
    TextFieldKind kind;
    std::string text;
    std::string want;  // the stored value afterwards
  };
  const Case cases[] = {
      {TextFieldKind::PlaylistName, "  Warm up  ", "Warm up"},
      {TextFieldKind::PlaylistName, "   ", "Warm up"},  // only spaces: the old name stays
      {TextFieldKind::BoardName, "trail_", "trail_"},
      {TextFieldKind::BoardPassword, " secret ", " secret "},
  };
  app.selected_playlist = 0;
  for (const Case& c : cases) {
    app.save_requested = false;
    start_text_edit(app, c.kind, c.text);
    type_into_text_field(app, typed("", {MenuKeyCode::Enter}));
    const std::string got = c.kind == TextFieldKind::PlaylistName ? app.settings.playlists[0].name
                            : c.kind == TextFieldKind::BoardName   ? app.account.board_name
                                                                   : app.account.board_password;
    EXPECT_EQ(got, c.want) << c.text;
    EXPECT_EQ(app.save_requested, c.kind == TextFieldKind::PlaylistName) << c.text;
  }
  EXPECT_NE(first, "Warm up");

  // A selection past the list writes nothing, but still asks for a save.
  app.selected_playlist = app.settings.playlists.size();
  start_text_edit(app, TextFieldKind::PlaylistName, "Other");
  commit_text_field(app);
  for (const Playlist& p : app.settings.playlists) EXPECT_NE(p.name, "Other");
  EXPECT_TRUE(app.save_requested);
}

TEST_F(TextFields, EnterInThePasswordLogsInOrDeletes) {
  // Enter in the name goes on to the password, starting from the stored one.
  app.account.board_password = "stored";
  start_text_edit(app, TextFieldKind::BoardName, "ab");
  type_into_text_field(app, typed("", {MenuKeyCode::Enter}));
  ASSERT_TRUE(app.text_field_edit);
  EXPECT_EQ(app.text_field, TextFieldKind::BoardPassword);
  EXPECT_EQ(*app.text_field_edit, "stored");

  // The name "ab" is refused by the log-in's own check, which answers without the network.
  app.account.account_message = "old message";
  type_into_text_field(app, typed("", {MenuKeyCode::Enter}));
  EXPECT_FALSE(app.text_field_edit);
  EXPECT_FALSE(app.account.account_message);
  std::optional<AccountStatus> s = take_account_status();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->message, kNameRule);

  // With the delete confirmation open the same Enter asks for the deletion instead.
  app.account.delete_confirm_open = true;
  app.settings.acct_token = std::string(64, 'a');
  start_text_edit(app, TextFieldKind::BoardPassword, "");
  type_into_text_field(app, typed("", {MenuKeyCode::Enter}));
  s = take_account_status();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->message, kDeleteNeedsPassword);
}

TEST(TextFieldDraw, HitAreaUnderlineAndCaretFollowTheShownText) {
  FakeMeasure fake;  // 10 px a character
  DrawList dl;
  dl.measurer = &fake;
  AnimStore anims;
  struct Case {
    bool focused;
    std::string_view text;
    float mouse_x;
    bool clicked;       // the field reports a click
    float line_w;       // the underline's width
    float line_h;       // 2 focused, 1 idle
    float caret_x;      // 0: no caret drawn (idle)
  };
  const Case cases[] = {
      {false, "", 100 - 6, true, 24, 1, 0},        // empty: 36-wide hit area, 24-wide underline
      {false, "", 100 + 24 + 6, true, 24, 1, 0},
      {false, "", 100 + 24 + 6.5f, false, 24, 1, 0},
      {false, "abcdef", 100 + 66, true, 60, 1, 0},
      {true, "", 110, false, 24, 2, 102},           // the edited field never reports a click
      {true, "ab", 110, false, 24, 2, 126},         // a short text: caret at x + 24 + 2
      {true, "abcdef", 110, false, 60, 2, 162},
  };
  for (const Case& c : cases) {
    dl.cmds.clear();
    dl.mouse[0] = c.mouse_x;
    dl.mouse[1] = 200;
    dl.clicked = true;
    const TextFieldView view{.id = "t#f", .focused = c.focused, .text = c.text, .placeholder = "",
                             .x = 100, .baseline = 200, .size = 18, .alpha = 1, .dt = 0.016f, .clock = 0.1f};
    const TextFieldResult r = draw_one_line_field(dl, anims, view);
    EXPECT_EQ(r.clicked, c.clicked) << c.text << " at " << c.mouse_x;
    const auto rects = rect_cmds(dl);
    ASSERT_EQ(rects.size(), c.caret_x > 0 ? 2u : 1u) << c.text;
    EXPECT_EQ(rects[0].x, 100.0f);
    EXPECT_EQ(rects[0].y, 208.0f);
    EXPECT_EQ(rects[0].w, c.line_w) << c.text;
    EXPECT_EQ(rects[0].h, c.line_h);
    if (c.caret_x > 0) {
      EXPECT_EQ(rects[1].x, c.caret_x) << c.text;
      EXPECT_FLOAT_EQ(rects[1].y, 200 - 0.74f * 18);
    }
  }
  // The caret blinks: on for 0.275 s of every 0.5 s.
  for (const auto& [clock, on] : std::vector<std::pair<float, bool>>{{0.26f, true}, {0.3f, false}, {0.76f, true}}) {
    dl.cmds.clear();
    const TextFieldView view{.id = "t#f", .focused = true, .text = "a", .x = 100, .baseline = 200, .size = 18,
                             .clock = clock};
    draw_one_line_field(dl, anims, view);
    EXPECT_EQ(rect_cmds(dl).size(), on ? 2u : 1u) << clock;
  }
}
