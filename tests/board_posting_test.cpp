// Run posting: the run key, the body's bytes and number forms, the player's row in the cached
// board, the post against the fake API host with its headers, the resend with the same key after
// a dropped connection (one stored run), the 401 that logs the player out, and the gates.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "board/account_status.h"
#include "board/board_cache.h"
#include "board/board_demo.h"
#include "board/run_key.h"
#include "board/run_posting.h"
#include "board_fake_api.h"
#include "drill/builtin_drills.h"
#include "drill/drills_file.h"

namespace kavix {
namespace {

using kavix_test::BoardNetTest;
using namespace std::chrono_literals;

std::uint64_t unix_now() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

TEST(RunKey, TwoZeroKeyedSipHashDigestsOfTheRunInBothOrders) {
  // Values from an independent SipHash-1-3 written for this test (it gives the paper's SipHash-2-4
  // vector a129ca6149be45e5 with two and four rounds).
  EXPECT_EQ(siphash13_zero_key(""), 0xd1fba762150c532cULL);
  const RunKeyInput run{.uid = "0123456789abcdef0123456789abcdef",
                        .drill = "Go / No-Go",
                        .score = 84'900,
                        .hits = 61,
                        .misses = 7,
                        .now = 1'700'000'000};
  EXPECT_EQ(run_key(run), "b154d80ad240ff208d7540d160c675df");
  RunKeyInput next_second = run;
  next_second.now += 1;
  EXPECT_NE(run_key(next_second), run_key(run));
  EXPECT_EQ(run_key(run), run_key(RunKeyInput(run)));
}

TEST(BoardPostBody, SortedCompactKeysAndFloatsAsTheirWideValues) {
  const BoardPostFields f{.drill = "Go / No-Go \"x\"",
                          .key = "00112233445566778899aabbccddeeff",
                          .score = -5,
                          .accuracy = 0.87654f,
                          .hits = 61,
                          .misses = 7,
                          .rating = 3.75f,
                          .time = 60.0f};
  EXPECT_EQ(board_post_body(f),
            R"({"acc":0.8769999742507935,"drill":"Go / No-Go \"x\"","hits":61,"key":"00112233445566778899aabbccddeeff",)"
            R"("misses":7,"rating":3.75,"score":-5,"time":60.0,"v":1})");
  BoardPostFields odd = f;
  odd.accuracy = NAN;
  odd.rating = std::nullopt;
  odd.time = INFINITY;
  const std::string body = board_post_body(odd);
  EXPECT_NE(body.find(R"("acc":null)"), std::string::npos);
  EXPECT_NE(body.find(R"("rating":null)"), std::string::npos);
  EXPECT_NE(body.find(R"("time":null)"), std::string::npos);
}

// Every accuracy, rating and built-in run length a post can carry is written in its shortest
// form that reads back (an integral value keeps ".0", as the JSON writer marks floats).
TEST(BoardPostBody, EveryNumberAPostCarriesIsWrittenShortest) {
  std::vector<float> values;
  for (int k = 0; k <= 1000; ++k) values.push_back(std::round(static_cast<float>(k) / 1000.0f * 1000.0f) / 1000.0f);
  for (int k = 0; k <= 900; ++k) values.push_back(std::round(static_cast<float>(k) / 100.0f * 100.0f) / 100.0f);
  for (const DrillDef& d : parse_drills(builtin_drills_text()).drills) values.push_back(d.time);
  for (const float v : values) {
    const std::string written = nlohmann::json(static_cast<double>(v)).dump();
    char buf[64];
    const std::string shortest(buf, std::to_chars(buf, buf + sizeof buf, static_cast<double>(v)).ptr);
    EXPECT_TRUE(written == shortest || written == shortest + ".0") << written << " vs " << shortest;
  }
}

TEST(BoardOwnRow, ThePlayersRowGoesInByScoreOnlyWhenItBeatsTheirOwn) {
  const auto row = [](const char* name, std::int64_t score, bool own = false) {
    return BoardEntry{.name = name, .score = score, .own = own};
  };
  struct Case {
    const char* what;
    std::vector<BoardEntry> rows;
    BoardEntry added;
    std::vector<BoardEntry> expected;
  };
  std::vector<BoardEntry> hundred;
  for (int i = 0; i < 100; ++i) hundred.push_back(row("p", 1000 - i));
  std::vector<BoardEntry> hundred_cut = hundred;
  hundred_cut.insert(hundred_cut.begin() + 51, row("me", 950, true));  // after the 950 already there
  hundred_cut.pop_back();
  const Case cases[] = {
      {"below the own row", {row("a", 90), row("me", 50, true)}, row("me", 40, true), {row("a", 90), row("me", 50, true)}},
      {"equal to the own row", {row("me", 50, true)}, row("me", 50, true), {row("me", 50, true)}},
      {"above: the old row goes", {row("a", 90), row("me", 50, true), row("b", 10)}, row("me", 95, true),
       {row("me", 95, true), row("a", 90), row("b", 10)}},
      {"ties go below", {row("a", 60), row("b", 60), row("c", 5)}, row("me", 60, true),
       {row("a", 60), row("b", 60), row("me", 60, true), row("c", 5)}},
      {"an empty board", {}, row("me", 1, true), {row("me", 1, true)}},
      {"a full board drops its last row", hundred, row("me", 950, true), hundred_cut},
      {"below a full board: in, then cut", hundred, row("me", 1, true), hundred},
  };
  for (const Case& c : cases) {
    std::vector<BoardEntry> rows = c.rows;
    insert_own_row(rows, c.added);
    EXPECT_EQ(rows, c.expected) << c.what;
  }
}

using PostingTest = BoardNetTest;

// A logged-in player with posting on and two ranked skills (means 4.5 and 3.0033).
Settings poster(const std::string& token, const std::string& uid) {
  Settings s = default_settings();
  s.name = "  ab_1 ";
  s.acct_token = token;
  s.acct_uid = uid;
  s.post_scores = true;
  for (const float r : {4.0f, 4.5f, 5.0f}) s.runs.push_back(RunRecord{.drill = "d", .skill = "Clicking", .rating = r});
  for (const float r : {3.0f, 3.0f, 3.01f}) s.runs.push_back(RunRecord{.drill = "d", .skill = "Tracking", .rating = r});
  s.runs.push_back(RunRecord{.drill = "d", .skill = "Reaction", .rating = 8.0f});  // one rated run: not ranked
  return s;
}

TEST_F(PostingTest, APostCarriesItsExactBodyAndHeadersAndShowsAtOnce) {
  const auto [token, uid] = api.make_account("ab_1", "secret1");
  const Settings settings = poster(token, uid);
  put_board_entry("Go / No-Go", BoardState{.kind = BoardStateKind::Loaded, .rows = {BoardEntry{.name = "kite", .score = 90'000}}},
                  kavix_test::fake_board_now());

  const std::uint64_t before = unix_now();
  post_run_to_board(settings, "Go / No-Go", 84'900, 0.87654f, 61, 7, 60.0f);
  const std::uint64_t after = unix_now();

  // At once, before the host answers: the player's row below the better one.
  const BoardState shown = request_board("Go / No-Go", uid);
  ASSERT_EQ(shown.rows.size(), 2u);
  EXPECT_EQ(shown.rows[1].name, "ab_1");
  EXPECT_EQ(shown.rows[1].score, 84'900);
  EXPECT_EQ(shown.rows[1].acc, 0.87654f);
  EXPECT_EQ(shown.rows[1].rating, 3.75f);
  EXPECT_TRUE(shown.rows[1].own);
  EXPECT_GE(shown.rows[1].when, before);
  EXPECT_LE(shown.rows[1].when, after);

  ASSERT_TRUE(kavix_test::wait_for_workers());
  ASSERT_EQ(api.count("POST", "/board"), 1u);
  const kavix_test::SeenRequest post = api.seen().back();
  const std::string key = run_key(RunKeyInput{
      .uid = uid, .drill = "Go / No-Go", .score = 84'900, .hits = 61, .misses = 7, .now = shown.rows[1].when});
  EXPECT_EQ(post.idempotency_key, key);
  EXPECT_EQ(post.authorization, "Bearer " + token);
  EXPECT_EQ(post.content_type, "application/json");
  EXPECT_EQ(post.body, R"({"acc":0.8769999742507935,"drill":"Go / No-Go","hits":61,"key":")" + key +
                           R"(","misses":7,"rating":3.75,"score":84900,"time":60.0,"v":1})");
  EXPECT_EQ(api.stored_runs(), 1u);

  // The post made the board stale: the next look fetches the host's view, with the run as its own.
  const BoardState refetching = request_board("Go / No-Go", uid);
  EXPECT_EQ(refetching, shown);
  ASSERT_TRUE(kavix_test::wait_for_workers());
  const BoardState server_view = request_board("Go / No-Go", uid);
  ASSERT_EQ(server_view.rows.size(), 1u);
  EXPECT_EQ(server_view.rows[0].name, "ab_1");
  EXPECT_TRUE(server_view.rows[0].own);
}

TEST_F(PostingTest, ADroppedConnectionIsResentOnceWithTheSameKeyAndStoresOneRun) {
  const auto [token, uid] = api.make_account("ab_1", "secret1");
  api.drop_next_posts(1);
  post_run_to_board(poster(token, uid), "Grid Shot", 1'000, 0.5f, 10, 2, 30.0f);
  ASSERT_TRUE(kavix_test::wait_for_workers());
  std::vector<kavix_test::SeenRequest> posts;
  for (const auto& s : api.seen()) if (s.method == "POST") posts.push_back(s);
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(posts[1].idempotency_key, posts[0].idempotency_key);
  EXPECT_EQ(posts[1].body, posts[0].body);
  EXPECT_EQ(posts[1].authorization, posts[0].authorization);
  EXPECT_GE(posts[1].at - posts[0].at, std::chrono::milliseconds(kavix_test::kTestTimings.resend_delay_ms));
  EXPECT_EQ(api.stored_runs(), 1u);

  // Dropped twice: no third try.
  api.drop_next_posts(2);
  post_run_to_board(poster(token, uid), "Grid Shot", 2'000, 0.5f, 10, 2, 30.0f);
  ASSERT_TRUE(kavix_test::wait_for_workers());
  EXPECT_EQ(api.count("POST", "/board"), 4u);
  EXPECT_EQ(api.stored_runs(), 2u);
}

TEST_F(PostingTest, ARefusedTokenLogsThePlayerOutOnTheNextFrameOnce) {
  Settings settings = poster(std::string(64, 'f'), "12");  // a token the host does not know
  AccountPanel panel{.delete_confirm_open = true};
  put_board_entry("Grid Shot", BoardState{.kind = BoardStateKind::Failed, .message = "x"}, kavix_test::fake_board_now());

  post_run_to_board(settings, "Grid Shot", 1'000, 0.5f, 10, 2, 30.0f);
  ASSERT_TRUE(kavix_test::wait_for_workers());
  EXPECT_EQ(request_board("Grid Shot", "").message, "x");  // no row in a failed board; now stale: shown once
  AccountPoll poll = poll_account_status(settings, panel);
  EXPECT_EQ(poll.toast, "You got logged out. Log in again on the Leaderboard page to keep posting.");
  EXPECT_TRUE(poll.save);
  EXPECT_EQ(settings.acct_token, "");
  EXPECT_EQ(settings.acct_uid, "");
  EXPECT_FALSE(settings.post_scores);
  EXPECT_FALSE(panel.delete_confirm_open);
  EXPECT_EQ(settings.name, "  ab_1 ");  // the name stays
  EXPECT_EQ(poll_account_status(settings, panel).toast, std::nullopt);

  // A 401 that lands after the player logged out shows nothing.
  Settings other = poster(std::string(64, 'f'), "12");
  post_run_to_board(other, "Grid Shot", 1'000, 0.5f, 10, 2, 30.0f);
  ASSERT_TRUE(kavix_test::wait_for_workers());
  poll = poll_account_status(settings, panel);
  EXPECT_EQ(poll.toast, std::nullopt);
  EXPECT_FALSE(poll.save);
}

// A post made before "Log out" whose 401 lands after a new log-in logs out only the token it was
// sent with: the new session stays, and a refusal of the new token still logs it out.
TEST_F(PostingTest, ARefusalLogsOutOnlyTheTokenThePostCarried) {
  const auto [token, uid] = api.make_account("ab_1", "secret1");
  const Settings old_session = poster(std::string(64, 'e'), "12");  // a token the host no longer knows
  post_run_to_board(old_session, "Grid Shot", 1'000, 0.5f, 10, 2, 30.0f);
  ASSERT_TRUE(kavix_test::wait_for_workers());

  Settings settings = poster(token, uid);  // logged out, then in again, before the frame saw the 401
  AccountPanel panel;
  AccountPoll poll = poll_account_status(settings, panel);
  EXPECT_EQ(poll.toast, std::nullopt);
  EXPECT_FALSE(poll.save);
  EXPECT_EQ(settings.acct_token, token);
  EXPECT_TRUE(settings.post_scores);

  const Settings stale = poster(std::string(64, 'd'), "13");
  post_run_to_board(stale, "Grid Shot", 1'000, 0.5f, 10, 2, 30.0f);
  post_run_to_board(settings, "Grid Shot", 1'200, 0.5f, 10, 2, 30.0f);  // accepted
  ASSERT_TRUE(kavix_test::wait_for_workers());
  EXPECT_EQ(poll_account_status(settings, panel).toast, std::nullopt);
  EXPECT_EQ(settings.acct_token, token);

  Settings refused_now = poster(std::string(64, 'c'), "14");
  post_run_to_board(refused_now, "Grid Shot", 1'000, 0.5f, 10, 2, 30.0f);
  ASSERT_TRUE(kavix_test::wait_for_workers());
  poll = poll_account_status(refused_now, panel);
  EXPECT_EQ(poll.toast, "You got logged out. Log in again on the Leaderboard page to keep posting.");
  EXPECT_EQ(refused_now.acct_token, "");
}

TEST_F(PostingTest, NothingGoesOutUnlessTheLoggedInPlayerChoseToPostOutsideTheDemo) {
  const auto [token, uid] = api.make_account("ab_1", "secret1");
  seed_demo_board("Grid Shot");
  const BoardState demo = request_board("Grid Shot", uid);
  struct Case {
    const char* what;
    bool post_scores;
    std::string token;
    bool demo;
  };
  const Case cases[] = {
      {"posting off", false, token, false},
      {"no token", true, "", false},
      {"demo", true, token, true},
  };
  for (const Case& c : cases) {
    Settings s = poster(c.token, uid);
    s.post_scores = c.post_scores;
    s.demo = c.demo;
    post_run_to_board(s, "Grid Shot", 999'999, 1.0f, 10, 0, 30.0f);
    ASSERT_TRUE(kavix_test::wait_for_workers());
    EXPECT_EQ(request_board("Grid Shot", uid), demo) << c.what;
  }
  EXPECT_TRUE(api.seen().empty());
}

TEST_F(PostingTest, FaultsOfTheHostNeverHangAPost) {
  const auto [token, uid] = api.make_account("ab_1", "secret1");
  kavix_test::SilentPort silent;
  const std::string bases[] = {kavix_test::closed_loopback_base(), silent.base()};
  set_api_timings(kavix_test::kSilentHostTimings);
  for (const std::string& base : bases) {
    use_base(base);
    const auto start = kavix_test::Clock::now();
    post_run_to_board(poster(token, uid), "Grid Shot", 1'000, 0.5f, 10, 2, 30.0f);
    ASSERT_TRUE(kavix_test::wait_for_workers());
    const auto limit = 2 * kavix_test::kSilentHostTimings.post_ms + kavix_test::kSilentHostTimings.resend_delay_ms + kavix_test::kSlackMs;
    EXPECT_LT(kavix_test::Clock::now() - start, std::chrono::milliseconds(limit)) << base;
  }
  Settings settings = poster(token, uid);
  AccountPanel panel;
  EXPECT_EQ(poll_account_status(settings, panel).toast, std::nullopt);
  EXPECT_EQ(settings.acct_token, token);
}

}  // namespace
}  // namespace kavix
