// The board cache and its fetch: reading rows leniently, the 100-row cap, fetching on demand
// with the 45 s staleness rule on a clock the test moves, the failure sentences (also for a host
// that fails on the way), the query form and the demo board.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "board/board_cache.h"
#include "board/board_demo.h"
#include "board/board_fetch.h"
#include "board/board_parse.h"
#include "board_fake_api.h"

namespace kavix {
namespace {

using kavix_test::advance_board_clock;
using kavix_test::BoardNetTest;
using kavix_test::Scripted;
using nlohmann::json;
using namespace std::chrono_literals;

// Each case parses one row with an own id and expects an entry or nullopt. Own is set only on an
// exact, case-sensitive id match, and an empty own id never matches. Out-of-range or mistyped
// when, rating and acc are dropped and the row is kept. Score must be a JSON integer that fits
// int64, so 1500.0, 5e3, a string or 2^63 rejects the row.
TEST(BoardParse, RowsAreReadLeniently) {
  struct Case {
    const char* row;
    const char* own_id;
    std::optional<BoardEntry> expected;
  };
  // Names are capped at 20: the ASCII name loses its last five letters. The second long name keeps
  // 20 of its 22 repeated two-byte sequences, so the cap does not count bytes. An acc of 1e300
  // overflows float to INFINITY rather than being rejected.
  const Case cases[] = {
      {R"({"name":"kite","score":1500,"acc":0.5,"when":1700000000,"rating":8.99,"id":"ab"})", "ab",
       BoardEntry{.name = "kite", .rating = 8.99f, .score = 1500, .when = 1700000000, .acc = 0.5f, .own = true}},
      {R"({"name":"kite","score":-20,"id":"ab"})", "", BoardEntry{.name = "kite", .score = -20}},
      {R"({"name":"kite","score":1,"id":""})", "", BoardEntry{.name = "kite", .score = 1}},
      {R"({"name":"kite","score":1,"id":"AB"})", "ab", BoardEntry{.name = "kite", .score = 1}},
      {R"({"name":"kite","score":1,"when":-5,"rating":9,"acc":"high"})", "", BoardEntry{.name = "kite", .score = 1}},
      {R"({"name":"kite","score":1,"when":3.5,"rating":-0.5})", "", BoardEntry{.name = "kite", .score = 1}},
      {R"({"name":"kite","score":9223372036854775807})", "", BoardEntry{.name = "kite", .score = INT64_MAX}},
      {R"({"name":"kite","score":-9223372036854775808})", "", BoardEntry{.name = "kite", .score = INT64_MIN}},
      {R"({"name":"kite","score":1,"acc":1e300})", "", BoardEntry{.name = "kite", .score = 1, .acc = INFINITY}},
      {R"({"name":"abcdefghijklmnopqrstuvwxy","score":1})", "", BoardEntry{.name = "abcdefghijklmnopqrst", .score = 1}},
      {"{\"name\":\"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\",\"score\":1}",
       "", BoardEntry{.name = "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
                              "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
                      .score = 1}},
      {R"({"name":"kite","score":1500.0})", "", std::nullopt},
      {R"({"name":"kite","score":5e3})", "", std::nullopt},
      {R"({"name":"kite","score":9223372036854775808})", "", std::nullopt},
      {R"({"name":"kite","score":"1500"})", "", std::nullopt},
      {R"({"name":7,"score":1})", "", std::nullopt},
      {R"({"score":1})", "", std::nullopt},
      {R"({"name":"kite"})", "", std::nullopt},
      {R"(["kite",1])", "", std::nullopt},
  };
  // Streams the raw row into any failure so the failing case can be identified.
  for (const Case& c : cases) EXPECT_EQ(parse_board_entry(json::parse(c.row), c.own_id), c.expected) << c.row;
}

// The 20 rows with a fractional score are skipped and don't count toward the cap. Of the 150 valid
// rows (scores 1000 down to 851), the first 100 are kept in order, ending at 901.
TEST(BoardParse, TheFirstHundredValidRowsAreKept) {
  json entries = json::array();
  for (int i = 0; i < 20; ++i) entries.push_back({{"name", "bad"}, {"score", 1.5}});
  for (int i = 0; i < 150; ++i) entries.push_back({{"name", "p"}, {"score", 1000 - i}});
  const std::vector<BoardEntry> rows = parse_board_entries(entries, "");
  ASSERT_EQ(rows.size(), 100u);
  EXPECT_EQ(rows.front().score, 1000);
  EXPECT_EQ(rows.back().score, 901);

  // A bare array, or an entries value that is not an array, reads as an empty board; only a reply
  // that fails to parse yields nullopt.
  EXPECT_EQ(parse_board_reply("[]", ""), std::vector<BoardEntry>{});
  EXPECT_EQ(parse_board_reply(R"({"entries":{}})", ""), std::vector<BoardEntry>{});
  EXPECT_EQ(parse_board_reply("{\"entries\":[", ""), std::nullopt);
  // 200,000 levels of nested arrays must still give an empty board rather than a failure.
  EXPECT_EQ(parse_board_reply(std::string(200'000, '[') + std::string(200'000, ']'), ""), std::vector<BoardEntry>{});
}

using BoardCacheTest = BoardNetTest;

// Builders for the expected states compared by whole-value equality below.
BoardState loaded(std::vector<BoardEntry> rows) { return BoardState{.kind = BoardStateKind::Loaded, .rows = std::move(rows)}; }
BoardState failed(std::string_view message) {
  return BoardState{.kind = BoardStateKind::Failed, .message = std::string(message)};
}

TEST_F(BoardCacheTest, ABoardIsFetchedOnDemandAndAgainOnlyWhenStale) {
  api.add_board_row("Grid Shot", {{"name", "kite"}, {"score", 900}, {"acc", 0.5}, {"when", 5}, {"id", "77"}});
  api.add_board_row("Grid Shot", {{"name", "me"}, {"score", 800}, {"id", "ab"}});
  // Row "kite" has id 77, so it is not own for own id "ab"; "me" is.
  const BoardState rows = loaded({BoardEntry{.name = "kite", .score = 900, .when = 5, .acc = 0.5f},
                                  BoardEntry{.name = "me", .score = 800, .own = true}});
  const auto fetches = [&] { return api.count("GET", "/board"); };

  // The first request starts a fetch and answers Loading; the second, while that fetch runs, also
  // answers Loading without a second fetch.
  EXPECT_EQ(request_board("Grid Shot", "ab").kind, BoardStateKind::Loading);
  EXPECT_EQ(request_board("Grid Shot", "ab").kind, BoardStateKind::Loading);
  ASSERT_TRUE(kavix_test::wait_for_workers());
  EXPECT_EQ(fetches(), 1u);
  EXPECT_EQ(request_board("Grid Shot", "ab"), rows);

  // The clock stands still otherwise, so the staleness check happens at exactly 45 s.
  advance_board_clock(45s);  // exactly 45 s old: fresh
  EXPECT_EQ(request_board("Grid Shot", "ab"), rows);
  ASSERT_TRUE(kavix_test::wait_for_workers());
  EXPECT_EQ(fetches(), 1u);

  // The host now holds three rows, but the cache still holds two until the refetch lands.
  api.add_board_row("Grid Shot", {{"name", "new"}, {"score", 1}});
  // At 45.5 s a request returns the cached rows and starts one refetch. The second call sees it in
  // flight, so the fetch count goes from 1 to 2, not 3.
  advance_board_clock(0.5s);  // stale: the old rows, one fetch
  EXPECT_EQ(request_board("Grid Shot", "ab"), rows);
  EXPECT_EQ(request_board("Grid Shot", "ab"), rows);
  ASSERT_TRUE(kavix_test::wait_for_workers());
  EXPECT_EQ(fetches(), 2u);
  EXPECT_EQ(request_board("Grid Shot", "ab").rows.size(), 3u);

  // Logging in with another id leaves the cached own flags until the board is refetched.
  const BoardState after_login = request_board("Grid Shot", "77");
  ASSERT_EQ(after_login.rows.size(), 3u);
  // Row 1 is "me", still marked own from the "ab" fetch, because own is fixed at parse time.
  EXPECT_TRUE(after_login.rows[1].own);
}

// The held request keeps the "Slow" fetch in flight; even 300 s later, no second fetch starts
// while one is loading.
TEST_F(BoardCacheTest, ALoadingBoardIsNeverFetchedTwiceAndAFailureIsShownOnceBeforeItsRetry) {
  api.hold("/board");
  EXPECT_EQ(request_board("Slow", "").kind, BoardStateKind::Loading);
  advance_board_clock(300s);
  EXPECT_EQ(request_board("Slow", "").kind, BoardStateKind::Loading);
  api.release();
  ASSERT_TRUE(kavix_test::wait_for_workers());
  EXPECT_EQ(api.count("GET", "/board"), 1u);

  // Every request from here on gets a bare 500 instead of the fake's own handling.
  api.script([](const httplib::Request&, httplib::Response& r) {
    r.status = 500;
    return Scripted::Handled;
  });
  const BoardState said_no = failed("The board said no (500). Try again in a bit.");
  // The result is read only after the worker finishes.
  request_board("Broken", "");
  ASSERT_TRUE(kavix_test::wait_for_workers());
  EXPECT_EQ(request_board("Broken", ""), said_no);
  advance_board_clock(45.5s);
  // Once stale, the failure is returned one more time while the retry starts. The next call then
  // reports Loading.
  EXPECT_EQ(request_board("Broken", ""), said_no);  // this once
  EXPECT_EQ(request_board("Broken", "").kind, BoardStateKind::Loading);
  ASSERT_TRUE(kavix_test::wait_for_workers());
  EXPECT_EQ(request_board("Broken", ""), said_no);
  // One fetch for "Slow", then the first "Broken" fetch and its retry.
  EXPECT_EQ(api.count("GET", "/board"), 3u);
}

TEST_F(BoardCacheTest, EveryWayAFetchCanFailGivesOneSentenceWithinTheTimeOut) {
  // Its port accepts connections at the kernel but never answers, so only the fetch time-out ends
  // the request.
  kavix_test::SilentPort silent;
  // Builds a script that answers with a fixed status and body. Both are copied into the returned
  // lambda.
  const auto status = [](int code, std::string body) {
    return [code, body](const httplib::Request&, httplib::Response& r) {
      r.status = code;
      r.set_content(body, "application/json");
      return Scripted::Handled;
    };
  };
  struct Case {
    const char* what;
    std::string base;
    std::function<Scripted(const httplib::Request&, httplib::Response&)> script;
    BoardState expected;
    ApiTimings timings = kavix_test::kTestTimings;
  };
  // Broken transports and oversized bodies give kBoardUnreachable, 404 and 503 give kBoardNotLive,
  // other statuses name their code, and non-JSON gives kBoardOdd. A 200 with no entries array
  // loads an empty board.
  const Case cases[] = {
      {"refused port", kavix_test::closed_loopback_base(), nullptr, failed(kBoardUnreachable)},
      {"connection taken, never answered", silent.base(), nullptr, failed(kBoardUnreachable),
       kavix_test::kSilentHostTimings},
      {"reset in the middle of the body", api.base(),
       [](const httplib::Request&, httplib::Response& r) {
         kavix_test::drop_connection(r);
         return Scripted::Handled;
       },
       failed(kBoardUnreachable)},
      {"a 50 MB body", api.base(),
       [](const httplib::Request&, httplib::Response& r) {
         // 50u << 20 is 52,428,800 bytes of '[' characters.
         kavix_test::endless_body(r, 50u << 20);
         return Scripted::Handled;
       },
       failed(kBoardUnreachable)},
      {"404", api.base(), status(404, "{}"), failed(kBoardNotLive)},
      {"503", api.base(), status(503, "{}"), failed(kBoardNotLive)},
      {"500", api.base(), status(500, "{}"), failed("The board said no (500). Try again in a bit.")},
      {"429", api.base(), status(429, "{}"), failed("The board said no (429). Try again in a bit.")},
      {"not JSON", api.base(), status(200, "<html>board</html>"), failed(kBoardOdd)},
      {"an empty array", api.base(), status(200, "[]"), loaded({})},
      {"no entries", api.base(), status(200, R"({"rows":[]})"), loaded({})},
  };
  // Each case resets the base, script, timings and cache so it starts with a fresh fetch. A
  // nullptr script restores the fake's normal replies.
  for (const Case& c : cases) {
    use_base(c.base);
    api.script(c.script);
    set_api_timings(c.timings);
    clear_board_cache();
    // Elapsed time is measured on the real steady clock; the fake board clock does not move here.
    const auto start = kavix_test::Clock::now();
    request_board("Grid Shot", "");
    ASSERT_TRUE(kavix_test::wait_for_workers());
    // For the silent host this bound is 400 + 4,000 ms. A request that ignored the test's time-out
    // would exceed it.
    EXPECT_LT(kavix_test::Clock::now() - start, std::chrono::milliseconds(c.timings.fetch_ms + kavix_test::kSlackMs))
        << c.what;
    EXPECT_EQ(request_board("Grid Shot", ""), c.expected) << c.what;
  }
}

// The space becomes + and the slash becomes %2F in the query. A board fetch sends no Authorization
// header.
TEST_F(BoardCacheTest, TheDrillGoesFormEncodedInTheQuery) {
  request_board("Go / No-Go", "");
  ASSERT_TRUE(kavix_test::wait_for_workers());
  ASSERT_EQ(api.seen().size(), 1u);
  EXPECT_EQ(api.seen()[0].target, "/board?drill=Go+%2F+No-Go");
  EXPECT_EQ(api.seen()[0].authorization, "");
}

// The seeded demo board has nine rows, with exactly one own row ("you" at index 3) and no rating
// at index 5.
TEST_F(BoardCacheTest, TheDemoBoardStandsWithoutFetchingForItsHour) {
  seed_demo_board("Grid Shot");
  const BoardState demo = request_board("Grid Shot", "");
  ASSERT_EQ(demo.kind, BoardStateKind::Loaded);
  ASSERT_EQ(demo.rows.size(), 9u);
  EXPECT_EQ(demo.rows[0], (BoardEntry{.name = "driftowl", .rating = 7.42f, .score = 98'420, .acc = 0.97f}));
  EXPECT_EQ(demo.rows[3], (BoardEntry{.name = "you", .rating = 4.71f, .score = 84'900, .acc = 0.92f, .own = true}));
  EXPECT_EQ(demo.rows[5].rating, std::nullopt);
  EXPECT_EQ(std::count_if(demo.rows.begin(), demo.rows.end(), [](const BoardEntry& e) { return e.own; }), 1);

  // At 4,545 s the demo rows are still fresh, so no fetch is made.
  advance_board_clock(4'545s);
  EXPECT_EQ(request_board("Grid Shot", ""), demo);
  ASSERT_TRUE(kavix_test::wait_for_workers());
  EXPECT_EQ(api.count("GET", "/board"), 0u);
  // One more second makes them stale: the demo rows are still returned while a single fetch
  // starts.
  advance_board_clock(1s);
  EXPECT_EQ(request_board("Grid Shot", ""), demo);
  ASSERT_TRUE(kavix_test::wait_for_workers());
  EXPECT_EQ(api.count("GET", "/board"), 1u);
}

}  // namespace
}  // namespace kavix
