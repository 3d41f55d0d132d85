// The Leaderboard page in the real window on an X server of the test's own, against the loopback
// fake API host, played as a player would: make an account, log out, log in, see the board load,
// post a run from a real play and find it under "Everyone", log out, log in and delete the account.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app_window.h"
#include "board/board_cache.h"
#include "board_fake_api.h"
#include "drill/bot_aim.h"
#include "menu/drill_start.h"
#include "menu/menu_layout.h"
#include "menu/text_fields.h"
#include "results/finish_run.h"
#include "temp_data_folder.h"

using namespace kavix;

namespace {

// Where the page puts its tiles and the account panel's parts, for a settled page (the tiles'
// entrance over, the page slid in) in a window of W x H logical pixels.
struct BoardLayout {
  Rect own;     // "Your best runs"
  Rect board;   // "Everyone"
  float cx, R, cw, L;  // the board tile's text column and the panel's top line

  BoardLayout(float W, float H) {
    const ContentColumn col = content_column(W);
    const float x = col.x, y = 40, w = col.w;
    const float top = y + 116, h = H - 36 - top;
    const float c1 = std::round(0.22f * w), rest = w - c1;
    const float c2 = std::round(0.42f * (rest - 28)), c3 = rest - 28 - c2;
    own = Rect{x + c1 + 14, top, c2, h};
    board = Rect{x + c1 + 14 + c2 + 14, top, c3, h};
    cx = board.x + 28, R = board.x + board.w - 28, cw = board.w - 56, L = board.y + board.h - 128;
  }
  // The fields are clicked a little right of their start and above their baseline (L + 38).
  float name_x() const { return cx + 56 + 8; }
  float password_x() const { return cx + cw / 2 + 100 + 8; }
  float field_y() const { return L + 30; }
  // Buttons (L + 64, 40 high): the solid one at the right, the ghost one left of it.
  float solid_x(float bw) const { return R - bw / 2; }
  float ghost_x(float bw) const { return R - bw - 10 - bw / 2; }
  float button_y() const { return L + 84; }
};

class LeaderboardOnScreen : public kavix_test::BoardNetTest {
 protected:
  void SetUp() override {
    BoardNetTest::SetUp();
    screen_.emplace();
    std::string why;
    if (!screen_->start(&why)) GTEST_SKIP() << why;
  }
  void TearDown() override {
    screen_.reset();
    BoardNetTest::TearDown();
  }

  App& app() { return screen_->app(); }
  bool pump_until(const std::function<bool()>& done) { return screen_->pump_until(done); }
  void type(const std::string& text) { screen_->xdo({"type", "--delay", "20", text}); }
  void key(const std::string& name) { screen_->xdo({"key", name}); }
  void click(float x, float y) { screen_->click(x, y); }

  // The board of the page's drill as the page sees it.
  BoardState board() { return request_board(app().drills[app().board_drill].name, app().settings.acct_uid); }
  bool board_has(const std::string& name) {
    const BoardState b = board();
    for (const BoardEntry& e : b.rows)
      if (e.name == name) return true;
    return false;
  }

  // Clicks the field and types into it, waiting until the text has arrived.
  void type_into(float x, TextFieldKind kind, const std::string& text) {
    const BoardLayout lay(screen_->view_w(), screen_->view_h());
    click(x, lay.field_y());
    ASSERT_TRUE(pump_until([&] { return text_field_focused(app(), kind); }));
    type(text);
    ASSERT_TRUE(pump_until([&] { return app().text_field_edit == text; }));
  }

  void log_in_with_enter(const std::string& password) {
    const BoardLayout lay(screen_->view_w(), screen_->view_h());
    type_into(lay.password_x(), TextFieldKind::BoardPassword, password);
    key("Return");
    ASSERT_TRUE(pump_until([&] { return !app().settings.acct_token.empty(); })) << app().account.account_message.value_or("");
    EXPECT_EQ(app().account.board_password, "") << "the password goes once the log-in succeeds";
  }

  void log_out() {
    const BoardLayout lay(screen_->view_w(), screen_->view_h());
    const std::size_t before = api.count("POST", "/account");
    // Without a font store every text measures 0 wide: the link "Log out" sits at R.
    click(lay.R, lay.L + 33);
    ASSERT_TRUE(pump_until([&] { return app().settings.acct_token.empty(); }));
    EXPECT_FALSE(app().settings.post_scores);
    EXPECT_EQ(app().account.board_name, "ann_lee");
    ASSERT_TRUE(kavix_test::wait_for_workers());
    EXPECT_EQ(api.count("POST", "/account"), before + 1);
    EXPECT_NE(api.seen().back().body.find("logout"), std::string::npos);
  }

  TempDataFolder data_;
  std::optional<kavix_test::AppOnScreen> screen_;
};

}  // namespace

TEST_F(LeaderboardOnScreen, AccountPostBoardLogOutAndDelete) {
  api.add_board_row("Voduderu", {{"name", "kite"}, {"score", 90000}, {"acc", 0.9}, {"rating", 3.47}});
  key("ctrl+4");
  ASSERT_TRUE(pump_until([&] { return app().page == Page::Leaderboard && app().page_clock > 1.2f; }));
  ASSERT_EQ(app().drills[app().board_drill].name, "Voduderu");
  const BoardLayout lay(screen_->view_w(), screen_->view_h());

  // The board loads from the host.
  ASSERT_TRUE(pump_until([&] { return board_has("kite"); }));

  // Make an account: the name, Enter moves on to the password, "Make account".
  type_into(lay.name_x(), TextFieldKind::BoardName, "ann_lee");
  key("Return");
  ASSERT_TRUE(pump_until([&] { return text_field_focused(app(), TextFieldKind::BoardPassword); }));
  type("secret12");
  ASSERT_TRUE(pump_until([&] { return app().text_field_edit == "secret12"; }));
  const float bw = std::fmin(0.3f * lay.cw, 136.0f);
  click(lay.solid_x(bw), lay.button_y());
  ASSERT_TRUE(pump_until([&] { return !app().settings.acct_token.empty(); }))
      << app().account.account_message.value_or("");
  EXPECT_TRUE(api.account_exists("ann_lee"));
  EXPECT_EQ(app().settings.name, "ann_lee");
  EXPECT_TRUE(app().settings.post_scores);
  EXPECT_EQ(app().account.board_password, "");

  // Log out, then log in again with Enter in the password field.
  log_out();
  log_in_with_enter("secret12");

  // A real play of the drill from "Play it" (no runs yet: the button under the empty line), played
  // by the bot and handed off as a played run: the post reaches the host and shows under Everyone.
  click(lay.own.x + 28 + 75, lay.own.y + 132 + 56 + 23);
  ASSERT_TRUE(pump_until([&] { return app().drill.has_value(); }));
  ASSERT_TRUE(autoplay_run(*app().drill, app().settings));
  finish_run(*app().drill, app().settings, *app().saver);
  const std::int64_t score = app().drill->score;
  leave_drill(app());
  ASSERT_TRUE(pump_until([&] { return api.stored_runs() == 1; }));
  ASSERT_TRUE(pump_until([&] {
    const BoardState b = board();
    for (const BoardEntry& e : b.rows)
      if (e.own && e.name == "ann_lee" && e.score == score) return api.count("GET", "/board") >= 2;
    return false;
  }));

  // Log out, log in, and delete the account with its password.
  log_out();
  log_in_with_enter("secret12");
  click(lay.R - 24, lay.L + 33);  // "Delete account", 24 px left of "Log out"
  ASSERT_TRUE(pump_until([&] { return app().account.delete_confirm_open; }));
  ASSERT_TRUE(text_field_focused(app(), TextFieldKind::BoardPassword));
  type("secret12");
  ASSERT_TRUE(pump_until([&] { return app().text_field_edit == "secret12"; }));
  key("Return");
  ASSERT_TRUE(pump_until([&] { return app().settings.acct_token.empty(); }));
  EXPECT_FALSE(api.account_exists("ann_lee"));
  EXPECT_FALSE(app().account.delete_confirm_open);
  EXPECT_EQ(app().account.board_password, "");
  EXPECT_EQ(app().toast.text, "Deleted ann_lee and its scores. Your runs on this computer are still here.");

  // The password was never written to the settings file.
  ASSERT_TRUE(pump_until([&] { return std::filesystem::exists(data_.cfg()); }));
  std::ifstream f(data_.cfg());
  std::stringstream text;
  text << f.rdbuf();
  EXPECT_EQ(text.str().find("secret12"), std::string::npos);
}
