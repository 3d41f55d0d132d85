// The Leaderboard page's own pieces: the age of a run, the player's own rows, and the account
// panel driven frame by frame (what it shows in each state, what each button does, and that the
// password is never drawn).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "board/account_requests.h"
#include "board/account_status.h"
#include "board/api_client.h"
#include "kit_cmds.h"
#include "menu/app.h"
#include "menu/pages/account_panel.h"
#include "menu/pages/leaderboard_page.h"
#include "menu/text_fields.h"

using namespace kavix;

TEST(LeaderboardAges, WholeUnitsCountedDown) {
  struct Case {
    std::uint64_t elapsed;
    std::string text;
  };
  const Case cases[] = {
      {0, "just now"},        {89, "just now"},        {90, "1 min ago"},     {3599, "59 min ago"},
      {3600, "1 h ago"},      {86399, "23 h ago"},     {86400, "yesterday"},  {172799, "yesterday"},
      {172800, "2 days ago"}, {864000, "10 days ago"},
  };
  const std::uint64_t now = 1'700'000'000;
  for (const Case& c : cases) EXPECT_EQ(ago_text_at(now - c.elapsed, now), c.text) << c.elapsed;
  EXPECT_EQ(ago_text_at(now + 500, now), "just now");  // a time in the future
  EXPECT_EQ(ago_text_at(5, 0), "just now");           // a clock before 1970
}

TEST(LeaderboardOwnRows, BestFirstNewerFirstStoredOrderLast) {
  std::vector<RunRecord> runs;
  const auto add = [&](std::string drill, std::int64_t score, std::uint64_t when, float acc) {
    runs.push_back(RunRecord{.drill = std::move(drill), .skill = "Clicking", .score = score, .when_unix = when,
                             .accuracy = acc});
  };
  add("Orbit", 50, 100, 0.1f);
  add("Orbit", 70, 100, 0.2f);
  add("orbit", 900, 100, 0.3f);  // another drill: letter case counts
  add("Orbit", 50, 300, 0.4f);   // equal score, newer: first of the two
  add("Orbit", 50, 300, 0.5f);   // equal in both: stored order
  const std::vector<BoardEntry> rows = own_board_rows(runs, "Orbit", 12);
  ASSERT_EQ(rows.size(), 4u);
  const float accs[] = {0.2f, 0.4f, 0.5f, 0.1f};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].acc, accs[i]) << i;
    EXPECT_TRUE(rows[i].own);
    EXPECT_TRUE(rows[i].name.empty());
    EXPECT_FALSE(rows[i].rating);
  }
  for (int i = 0; i < 20; ++i) add("Many", i, 1, 0);
  EXPECT_EQ(own_board_rows(runs, "Many", 12).size(), 12u);
  EXPECT_EQ(own_board_rows(runs, "Many", 12)[0].score, 19);
}

namespace {

// A tile 1000 wide: cx 28, R 972, cw 944, and the panel's top line L at 272.
constexpr float kL = 272;
const Rect kTile{0, 0, 1000, 400};

class AccountPanelFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    set_api_demo_mode(true);  // nothing leaves the machine
    set_account_status(AccountStatus{});
    app.settings.demo = true;
    dl.measurer = &fake;  // every character 10 px wide
  }
  void TearDown() override {
    for (int i = 0; i < 2000 && api_workers_running() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    set_account_status(AccountStatus{});
  }

  // One frame as the menu runs it: the field edit first, then the panel.
  void frame(float mx = -100, float my = -100, bool clicked = false, std::string typed = "",
             std::vector<MenuKeyCode> keys = {}) {
    FrameInput in;
    in.dt = 1.0f / 60;
    in.typed_text = std::move(typed);
    for (MenuKeyCode k : keys) in.menu_keys.push_back(MenuKey{k, 0});
    in.mouse[0] = dl.mouse[0] = mx;
    in.mouse[1] = dl.mouse[1] = my;
    in.clicked = dl.clicked = clicked;
    dl.held = clicked;
    dl.cmds.clear();
    fake.layouts.clear();
    type_into_text_field(app, in);
    draw_account_panel(app, dl, in, kTile, 1.0f, builtin);
  }
  bool drew(std::string_view text) const {
    for (const auto& l : fake.layouts)
      if (l.text == text) return true;
    return false;
  }
  bool drew_containing(std::string_view text) const {
    for (const auto& l : fake.layouts)
      if (l.text.find(text) != std::string::npos) return true;
    return false;
  }
  void log_in_locally() {
    app.settings.acct_token = std::string(64, 'a');
    app.settings.acct_uid = "1f";
    app.settings.name = "ann_lee";
    app.settings.post_scores = true;
  }

  App app;
  kit_test::FakeMeasure fake;
  DrawList dl;
  bool builtin = true;
};

}  // namespace

TEST_F(AccountPanelFrames, LoggedOutFillsTheNameAndNeverDrawsThePassword) {
  app.settings.name = "Ann Lee-2";
  frame();
  EXPECT_EQ(app.account.board_name, "AnnLee2");
  EXPECT_TRUE(drew("at least 6"));
  EXPECT_TRUE(drew("Post your runs"));
  EXPECT_TRUE(drew("Make an account to post your runs. Just a name and a password, no email."));
  app.account.board_name = "other";
  frame();
  EXPECT_EQ(app.account.board_name, "other") << "a name already typed stays";

  // Click the password field (x = 28 + 472 + 100), type, and look at everything drawn.
  frame(610, kL + 32, true);
  ASSERT_TRUE(text_field_focused(app, TextFieldKind::BoardPassword));
  frame(-100, -100, false, "sécret");
  EXPECT_EQ(*app.text_field_edit, "sécret");
  EXPECT_TRUE(drew("••••••")) << "one dot per character, a two-byte letter too";
  EXPECT_FALSE(drew_containing("cret"));
  EXPECT_FALSE(drew("at least 6")) << "no placeholder while typing";

  // "Log in" while the password is still being edited: the typed text is stored first.
  app.account.board_name = "ab";
  frame(690 + 20, kL + 84, true);  // "Log in"
  EXPECT_EQ(app.account.board_password, "sécret");
  EXPECT_FALSE(app.text_field_edit);
  frame();
  EXPECT_FALSE(drew_containing("cret"));
  EXPECT_TRUE(drew("••••••"));
  const std::optional<AccountStatus> s = take_account_status();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->message, kNameRule);
}

TEST_F(AccountPanelFrames, ButtonsDoNothingWhileARequestRuns) {
  ASSERT_TRUE(begin_account_request());
  app.account.board_name = "ann_lee";
  app.account.board_password = "secret12";
  app.account.account_message = "Wrong name or password.";
  frame(836 + 20, kL + 84, true);  // "Make account"
  EXPECT_TRUE(drew("Checking..."));
  EXPECT_TRUE(account_busy());
  EXPECT_EQ(app.account.account_message, "Wrong name or password.") << "no request, nothing cleared";
  frame();
  EXPECT_TRUE(drew("Wrong name or password."));
}

TEST_F(AccountPanelFrames, LoggedInLinksAndTheSwitch) {
  log_in_locally();
  frame();
  EXPECT_TRUE(drew("ann_lee"));
  EXPECT_TRUE(drew("Your best run on each drill goes up under your name. Nothing else does."));

  // The switch at (R − 46, L + 84) turns posting off and asks for a save.
  frame(972 - 46 + 20, kL + 84, true);
  EXPECT_FALSE(app.settings.post_scores);
  EXPECT_TRUE(app.save_requested);
  frame();
  EXPECT_TRUE(drew("Off, so nothing leaves your PC. Turn it on to show up here."));
  builtin = false;
  frame();
  EXPECT_TRUE(drew("You've changed this drill in drills.cfg, so your runs on it stay on this PC."));

  // "Delete account" (x = 972 − 70 − 24 − 140) opens the confirmation on an empty, focused password.
  app.account.board_password = "left over";
  app.account.account_message = "old";
  frame(750, kL + 30, true);
  EXPECT_TRUE(app.account.delete_confirm_open);
  EXPECT_EQ(app.account.board_password, "");
  EXPECT_FALSE(app.account.account_message);
  ASSERT_TRUE(text_field_focused(app, TextFieldKind::BoardPassword));
  EXPECT_EQ(*app.text_field_edit, "");

  // "Keep it" drops what was typed.
  frame(-100, -100, false, "secret12");
  frame(662 + 20, kL + 84, true);
  EXPECT_FALSE(app.account.delete_confirm_open);
  EXPECT_EQ(app.account.board_password, "");
  EXPECT_FALSE(app.text_field_edit);

  // "Log out" (x = 972 − 70): the token goes at once, the name stays for the next log-in.
  app.save_requested = false;
  frame(910, kL + 30, true);
  EXPECT_TRUE(app.settings.acct_token.empty());
  EXPECT_TRUE(app.settings.acct_uid.empty());
  EXPECT_FALSE(app.settings.post_scores);
  EXPECT_EQ(app.account.board_name, "ann_lee");
  EXPECT_TRUE(app.save_requested);
  EXPECT_EQ(app.toast.text, "Logged out. Your runs stay on this PC.");
}

TEST_F(AccountPanelFrames, DeleteConfirmationAsksWithThePassword) {
  log_in_locally();
  app.settings.name = std::string(70, 'n');
  app.account.delete_confirm_open = true;
  frame();
  EXPECT_TRUE(drew("This removes your name and every score you posted. It can't be undone."));
  EXPECT_FALSE(drew("Delete " + app.settings.name + "?")) << "a long name is cut before the buttons";
  EXPECT_TRUE(drew_containing("..."));

  // "Delete for good" without a password: the delete request's own check answers, in red.
  frame(822 + 20, kL + 84, true);
  const std::optional<AccountStatus> s = take_account_status();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->message, kDeleteNeedsPassword);
  app.account.account_message = s->message;
  frame(28 + 92 + 4, kL + 32, true);
  frame(-100, -100, false, "abc");
  EXPECT_TRUE(drew(std::string(kDeleteNeedsPassword)));
  EXPECT_TRUE(drew("•••"));
  EXPECT_FALSE(drew_containing("abc"));

  // A password being typed when the confirmation closes elsewhere is dropped on the logged-in panel.
  app.account.delete_confirm_open = false;
  app.text_field = TextFieldKind::BoardPassword;
  app.text_field_edit = "typed";
  frame();
  EXPECT_FALSE(app.text_field_edit);
}
