// The Leaderboard page's own pieces: the age of a run, the player's own rows, and the account
// panel driven frame by frame (what it shows in each state, what each button does, and that the
// password is never drawn).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "board/account_requests.h"
#include "board/account_status.h"
#include "board/api_client.h"
#include "board/board_cache.h"
#include "kit_cmds.h"
#include "menu/app.h"
#include "menu/pages/account_panel.h"
#include "menu/pages/leaderboard_page.h"
#include "menu/text_fields.h"
#include "temp_data_folder.h"
#include "wait_until.h"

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
  Settings runs;
  const auto add = [&](std::string drill, std::int64_t score, std::uint64_t when, float acc) {
    runs.runs.push_back(RunRecord{.drill = std::move(drill), .skill = "Clicking", .score = score, .when_unix = when,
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
    EXPECT_TRUE(kavix_test::wait_until([] { return api_workers_running() == 0; }));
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
  EXPECT_TRUE(drew("Off, so nothing leaves your computer. Turn it on to show up here."));
  builtin = false;
  frame();
  EXPECT_TRUE(drew("You've changed this drill in drills.cfg, so your runs on it stay on this computer."));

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
  EXPECT_EQ(app.toast.text, "Logged out. Your runs stay on this computer.");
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

// ---------------------------------------------------------------- the page, frame by frame

namespace {

// The built-in drills on a fresh data folder; the page drawn at (0, 0), 1600 wide, in a
// 1920 x 1080 view, its tiles settled; boards put in the cache by the test, once the first
// frame's fetch has ended.
class LeaderboardPageFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("KAVIX_DEMO");
    set_api_demo_mode(true);
    app = app_new();
    app.settings.demo = true;
    app.page = Page::Leaderboard;
    app.page_clock = 5.0f;
    dl.measurer = &fake;
    for (int i = 0; i < 90; ++i) frame();  // the tiles' entrance settles
    // The first frame found no board and sent a fetch, which fails in demo mode and stores its
    // failure whenever it ends: let it end before a test puts its own states in the cache.
    ASSERT_TRUE(kavix_test::wait_until([] { return api_workers_running() == 0; }));
  }
  void TearDown() override { clear_board_cache(); }

  void frame(float mx = -100, float my = -100, bool clicked = false, float wheel = 0) {
    FrameInput in;
    in.dt = 1.0f / 60;
    in.mouse[0] = dl.mouse[0] = mx;
    in.mouse[1] = dl.mouse[1] = my;
    in.clicked = dl.clicked = clicked;
    in.wheel = dl.wheel = wheel;
    dl.cmds.clear();
    dl.clips.clear();
    fake.layouts.clear();
    draw_leaderboard_page(app, dl, in, 0, 0, 1600);
  }
  bool drew(std::string_view text) const {
    for (const auto& l : fake.layouts)
      if (l.text == text) return true;
    return false;
  }
  void put(BoardState state) {
    put_board_entry(app.drills[app.board_drill].name, std::move(state), board_now() + std::chrono::hours(1));
  }

  TempDataFolder data;
  App app;
  kit_test::FakeMeasure fake;
  DrawList dl;
};

}  // namespace

TEST_F(LeaderboardPageFrames, EveryBoardStateAsThePlayerSeesIt) {
  put(BoardState{.kind = BoardStateKind::Failed, .rows = {}, .message = "Couldn't reach the board."});
  frame();
  EXPECT_TRUE(drew("Couldn't reach the board."));

  struct EmptyCase { bool posting; std::string_view line; };
  for (const EmptyCase c : {EmptyCase{true, "Finish a run on this drill and yours goes up first."},
                            EmptyCase{false, "Log in below and yours could be the first."}}) {
    app.settings.post_scores = c.posting;
    put(BoardState{.kind = BoardStateKind::Loaded});
    frame();
    EXPECT_TRUE(drew("No runs posted yet"));
    EXPECT_TRUE(drew(c.line));
  }

  // Tiers: the rating's whole part names it, its hundredths follow; no rating is Unranked.
  put(BoardState{.kind = BoardStateKind::Loaded,
                 .rows = {BoardEntry{.name = "kite", .rating = 3.47f, .score = 90'000, .acc = 0.904f},
                          BoardEntry{.name = "top", .rating = 8.999f, .score = 80'000},
                          BoardEntry{.name = "low", .rating = 0.0f, .score = 70'000},
                          BoardEntry{.name = "anon", .rating = std::nullopt, .score = 60'000},
                          BoardEntry{.name = "me", .rating = 1.5f, .score = 50'000, .own = true}}});
  frame();
  for (std::string_view t : {"Gold 47", "Reckoning 99", "Iron 0", "Unranked", "Bronze 50", "90,000", "90%", "kite",
                             "  1", "  5"})
    EXPECT_TRUE(drew(t)) << t;
  EXPECT_FALSE(drew("No runs posted yet"));
}

TEST_F(LeaderboardPageFrames, OwnRunsSummaryAndThePicker) {
  const std::string first = app.drills[0].name;
  frame();
  EXPECT_TRUE(drew("No runs on this one yet."));
  EXPECT_TRUE(drew("0 runs"));

  for (int i = 0; i < 12; ++i)
    app.settings.runs.push_back(RunRecord{.drill = first, .skill = app.drills[0].skill, .score = 1000 + i,
                                          .when_unix = 1, .accuracy = 0.5f});
  frame();
  EXPECT_TRUE(drew("12 runs"));
  EXPECT_TRUE(drew("1,011"));  // the best, as the first row, the picker's best and the summary's Best
  EXPECT_TRUE(drew("1,006"));  // the average of the newest ten (1002..1011), truncated
  EXPECT_TRUE(drew("50%"));
  EXPECT_TRUE(drew("12 runs ago"));

  // A click on the second drill row of the picker (below the first skill's heading) selects it and
  // replays the bars; the wheel scrolls the list within its ends.
  ASSERT_EQ(app.drills[1].skill, app.drills[0].skill);
  EXPECT_EQ(app.anims.springs.count("barb0"), 1u);
  const float row_y = 116 + 58 + 40 + 34 + 17;
  frame(100, row_y);
  frame(100, row_y, true);
  EXPECT_EQ(app.board_drill, 1u);
  EXPECT_EQ(app.anims.springs.count("barb0"), 0u);
  frame(100, row_y, false, -1000);
  EXPECT_GT(app.list_scroll, 0.0f);
  const float bottom = app.list_scroll;
  frame(100, row_y, false, -1000);
  EXPECT_EQ(app.list_scroll, bottom) << "stops at the end";
  frame(100, row_y, false, 1000);
  EXPECT_EQ(app.list_scroll, 0.0f);
}

namespace {

// The page at 1280 × 720 (logical 1707 × 960) with one drill and runs of it, drawn with a
// measurer that makes every character 10 px wide.
class OwnRunsFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    set_api_demo_mode(true);  // the board request stays on the machine
    app.settings.demo = true;
    app.drills = {drill_def_new("Orbit")};
    dl.measurer = &fake;
  }
  void add_run(std::int64_t score, std::uint64_t when) {
    app.settings.runs.push_back(RunRecord{.drill = "Orbit", .skill = "Clicking", .score = score, .when_unix = when,
                                          .accuracy = 0.5f});
  }
  void frame() {
    FrameInput in;
    in.dt = 1.0f / 60;
    in.view_size[0] = 1707;
    in.view_size[1] = 960;
    dl.cmds.clear();
    fake.layouts.clear();
    draw_leaderboard_page(app, dl, in, kX, 40, kW);
  }
  const kit_test::FakeMeasure::Layout* layout(std::string_view text) const {
    for (const auto& l : fake.layouts)
      if (l.text == text) return &l;
    return nullptr;
  }
  // The last one drawn in the own-runs tile: the summary comes after the rows and the chart.
  const kit_test::FakeMeasure::Layout* own_layout(std::string_view text) const {
    for (auto it = fake.layouts.rbegin(); it != fake.layouts.rend(); ++it)
      if (it->text == text && it->x >= kOwnLeft && it->x < kOwnRight) return &*it;
    return nullptr;
  }

  static constexpr float kX = 304, kW = 1347;  // the content column at 1707 logical px
  static constexpr float kOwnLeft = kX + 296 + 14, kOwnRight = kOwnLeft + 430;  // round(0.22 w), round(0.42 (w − c1 − 28))
  App app;
  kit_test::FakeMeasure fake;
  DrawList dl;
};

}  // namespace

TEST_F(OwnRunsFrames, SummaryNumbersStandApartAndClearOfPlayIt) {
  add_run(14'053, 100);
  add_run(13'463, 200);
  frame();
  // Each column: its label over its value; widths at 10 px a character.
  const std::pair<const char*, const char*> columns[] = {{"Best", "14,053"}, {"Average", "13,758"}, {"Accuracy", "50%"}};
  float end = -1;
  for (const auto& [label, value] : columns) {
    const auto* l = own_layout(label);
    const auto* v = own_layout(value);
    ASSERT_TRUE(l && v) << label;
    EXPECT_EQ(l->x, v->x) << label;
    if (end >= 0) {
      EXPECT_GE(l->x, end + 16) << label << " runs into the column before it";
    }
    end = l->x + 10.0f * std::fmax(static_cast<float>(std::string_view(label).size()),
                                   static_cast<float>(std::string_view(value).size()));
  }
  // Play it: the 46 px pill in the own-runs tile, right of the numbers.
  bool found = false;
  for (const kit_test::RectCmd& r : kit_test::rect_cmds(dl)) {
    if (std::fabs(r.h - 46) > 0.01f || r.x < kOwnLeft || r.x > kOwnRight) continue;
    found = true;
    EXPECT_GE(r.x, end + 16) << "Play it covers the last number";
    EXPECT_GE(r.w, 7 * 10.0f + 40) << "Play it narrower than its label";
  }
  EXPECT_TRUE(found);
}

TEST_F(OwnRunsFrames, TheBestMarkerWaitsForTheWholeRevealAndThenStays) {
  add_run(900, 100);
  add_run(1'200, 200);
  add_run(1'000, 300);
  bool whole = false, shown = false;
  for (int f = 0; f < 600; ++f) {
    frame();
    const auto spring = app.anims.springs.find("barbchart");
    ASSERT_NE(spring, app.anims.springs.end());
    whole = whole || spring->second.value >= 1.0f;
    const bool marker = layout("Best 1,200") != nullptr;
    if (marker) {
      EXPECT_TRUE(whole) << "frame " << f << ": the marker before the reveal is whole";
    }
    if (whole) {
      EXPECT_TRUE(marker) << "frame " << f << ": the marker left after the reveal was whole";
    }
    shown = shown || marker;
  }
  EXPECT_TRUE(shown);
}
