// Account requests against the fake API host: the input checks, sign-up -> log-in -> poll with
// the account kept through a restart, log-out and delete with their bearer header, the busy
// rule, every failure sentence, the faults of a bad host, and the demo mode that sends nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/text_filters.h"
#include "board/account_requests.h"
#include "board/account_status.h"
#include "board/board_demo.h"
#include "board_fake_api.h"
#include "store/settings_file.h"
#include "temp_data_folder.h"

namespace kavix {
namespace {

using kavix_test::BoardNetTest;
using kavix_test::Scripted;

// Reads the whole file as bytes, so the settings file can be compared byte for byte before and
// after a run of failed replies.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The finished status the workers left (waits for them).
AccountStatus finished_status() {
  // EXPECT, not ASSERT, because a fatal assertion cannot sit in a function that returns a value;
  // with no status left, a default AccountStatus comes back and fails the caller's comparison.
  EXPECT_TRUE(kavix_test::wait_for_workers());
  return take_account_status().value_or(AccountStatus{});
}

// The status a refused input or a failed request leaves, compared whole against what
// take_account_status or finished_status gives.
AccountStatus failed(std::string_view message) {
  return AccountStatus{.kind = AccountStatusKind::Failed, .message = std::string(message)};
}

using AccountTest = BoardNetTest;

TEST_F(AccountTest, InputChecksRejectBeforeSendingAndSendTheTrimmedNameWithTheTypedPassword) {
  struct Case {
    bool signup;
    std::string name;
    std::string password;
    std::string rejected;  // the sentence; empty when the request goes out
    std::string body;      // what goes out
  };
  const std::string six_e = "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9";  // 6 characters, 12 bytes
  // The first three go out: the name loses white space at both ends, tabs and non-ASCII spaces
  // included, while the password is sent exactly as typed. Names of 2 or 17 characters, with a
  // hyphen or with bytes outside ASCII, get kNameRule; a five-character password gets kWrongLogin
  // on a log-in but kShortPassword on a sign-up.
  const Case cases[] = {
      {false, "  ab_1  ", "secret", "", R"({"name":"ab_1","op":"login","pass":"secret"})"},
      {true, "\xe2\x80\x83" "ab_1\t", " pass word ", "", R"({"name":"ab_1","op":"signup","pass":" pass word "})"},
      {false, "Zed_99", six_e, "", R"({"name":"Zed_99","op":"login","pass":")" + six_e + "\"}"},
      {false, "ab", "secret", std::string(kNameRule), ""},
      {true, "abcdefghijklmnopq", "secret", std::string(kNameRule), ""},
      {false, "ab-c", "secret", std::string(kNameRule), ""},
      {true, "ab\xc3\xa9", "secret", std::string(kNameRule), ""},
      {false, "ab_1", "12345", std::string(kWrongLogin), ""},
      {true, "ab_1", "12345", std::string(kShortPassword), ""},
      {true, "ab_1", "", std::string(kShortPassword), ""},
  };
  for (const Case& c : cases) {
    // The count taken before the request shows that a refused input sends nothing.
    const std::size_t before = api.count("POST", "/account");
    request_login(c.signup, c.name, c.password);
    if (!c.rejected.empty()) {
      // A refusal is ready at once, with no wait for the workers.
      EXPECT_EQ(take_account_status(), failed(c.rejected)) << c.name;
      EXPECT_EQ(api.count("POST", "/account"), before) << c.name;
      continue;
    }
    finished_status();
    ASSERT_EQ(api.count("POST", "/account"), before + 1) << c.name;
    EXPECT_EQ(api.seen().back().body, c.body);
    EXPECT_EQ(api.seen().back().content_type, "application/json");
    // A log-in or sign-up carries no Authorization header, as there is no token yet.
    EXPECT_EQ(api.seen().back().authorization, "");
  }
}

TEST_F(AccountTest, SignUpLogOutLogInAndDeleteCarryTheAccountThroughTheSettings) {
  TempDataFolder data;
  Settings settings = default_settings();
  settings.name = "Player";
  // The panel starts with a typed name and password and a stale message; the poll must clear the
  // password and the message and keep the name.
  AccountPanel panel{.board_name = "ab_1", .board_password = "secret1", .account_message = "old"};

  request_login(true, "ab_1", "secret1");
  EXPECT_TRUE(account_busy());
  ASSERT_TRUE(kavix_test::wait_for_workers());
  // The poll applies the finished sign-up to settings and panel together: token and uid stored,
  // the account name replacing the player's, score posting on, and a toast and a save asked for.
  AccountPoll poll = poll_account_status(settings, panel);
  ASSERT_EQ(api.tokens_of("ab_1").size(), 1u);
  const std::string first_token = api.tokens_of("ab_1")[0];
  EXPECT_EQ(settings.acct_token, first_token);
  // The fake host's token is 64 characters and the uid 32, and settings keep both unchanged.
  EXPECT_EQ(settings.acct_token.size(), 64u);
  EXPECT_EQ(settings.acct_uid.size(), 32u);
  EXPECT_EQ(settings.name, "ab_1");
  EXPECT_TRUE(settings.post_scores);
  EXPECT_EQ(panel.board_password, "");
  EXPECT_EQ(panel.board_name, "ab_1");
  EXPECT_EQ(panel.account_message, std::nullopt);
  EXPECT_TRUE(poll.save);
  EXPECT_EQ(poll.toast, "Logged in as ab_1. Your best runs post from now on.");
  EXPECT_FALSE(account_busy());
  EXPECT_EQ(poll_account_status(settings, panel).toast, std::nullopt);  // taken once

  // The account survives a restart unchanged.
  save_settings(settings);
  // The save and the load both use the TempDataFolder's file, so the reload reads back what a
  // restart would.
  const Settings reloaded = load_settings();
  EXPECT_EQ(reloaded.acct_token, settings.acct_token);
  EXPECT_EQ(reloaded.acct_uid, settings.acct_uid);
  EXPECT_EQ(reloaded.name, "ab_1");
  EXPECT_TRUE(reloaded.post_scores);

  // Log-out: the bearer header and the op alone; the host forgets the token; no status.
  request_logout(settings.acct_token);
  ASSERT_TRUE(kavix_test::wait_for_workers());
  EXPECT_EQ(api.seen().back().authorization, "Bearer " + first_token);
  EXPECT_EQ(api.seen().back().body, R"({"op":"logout"})");
  EXPECT_TRUE(api.tokens_of("ab_1").empty());
  EXPECT_EQ(take_account_status(), std::nullopt);
  const std::size_t sent = api.seen().size();
  // An empty token sends nothing: the count of seen requests stays where it was.
  request_logout("");
  ASSERT_TRUE(kavix_test::wait_for_workers());
  EXPECT_EQ(api.seen().size(), sent);

  // Log in again: a new token, same id.
  const std::string uid = settings.acct_uid;
  // A second log-in gets a fresh token from the host, while the uid comes back the same.
  request_login(false, "ab_1", "secret1");
  ASSERT_TRUE(kavix_test::wait_for_workers());
  poll_account_status(settings, panel);
  EXPECT_NE(settings.acct_token, first_token);
  EXPECT_EQ(settings.acct_uid, uid);

  // Delete: bearer header, op and password; everything account-shaped goes, the cache too.
  seed_demo_board("Grid Shot");
  // The confirm dialog starts open to show that a finished delete closes it.
  panel = AccountPanel{.board_name = "ab_1", .board_password = "secret1", .delete_confirm_open = true};
  request_account_delete(settings.acct_token, panel.board_password);
  ASSERT_TRUE(kavix_test::wait_for_workers());
  EXPECT_EQ(api.seen().back().authorization, "Bearer " + settings.acct_token);
  EXPECT_EQ(api.seen().back().body, R"({"op":"delete","pass":"secret1"})");
  poll = poll_account_status(settings, panel);
  EXPECT_FALSE(api.account_exists("ab_1"));
  EXPECT_EQ(settings.acct_token, "");
  EXPECT_EQ(settings.acct_uid, "");
  EXPECT_EQ(settings.name, "");
  EXPECT_FALSE(settings.post_scores);
  EXPECT_EQ(panel.board_name, "");
  EXPECT_EQ(panel.board_password, "");
  EXPECT_FALSE(panel.delete_confirm_open);
  EXPECT_TRUE(poll.save);
  EXPECT_EQ(poll.toast, "Deleted ab_1 and its scores. Your runs on this computer are still here.");
  EXPECT_EQ(request_board("Grid Shot", "").kind, BoardStateKind::Loading);  // the demo rows are gone
}

TEST_F(AccountTest, OneRequestAtATimeAndDeleteChecksItsPassword) {
  // hold keeps the first /account request waiting until release, so the module stays busy: the
  // second log-in and the delete made meanwhile never go out, as the POST count of 1 below shows.
  api.hold("/account");
  request_login(false, "ab_1", "secret1");
  request_login(false, "ab_1", "secret1");
  request_account_delete("t", "pw");
  EXPECT_TRUE(account_busy());
  // A rejected input still replaces Busy, as the panel shows the newest message.
  request_account_delete("t", "");
  EXPECT_EQ(take_account_status(), failed(kDeleteNeedsPassword));
  api.release();
  // The held log-in still finishes after release, even though a refusal has replaced its Busy
  // status.
  finished_status();
  EXPECT_EQ(api.count("POST", "/account"), 1u);

  // A password of one space is a password: it goes out (the host refuses the token).
  request_account_delete("", " ");
  EXPECT_EQ(finished_status(), failed("Log in again."));
  EXPECT_EQ(api.seen().back().body, R"({"op":"delete","pass":" "})");
  EXPECT_EQ(api.seen().back().authorization.rfind("Bearer", 0), 0u);
}

TEST_F(AccountTest, EveryReplyTheHostCanSendGivesOneSentenceAndLeavesTheSettingsAsTheyWere) {
  TempDataFolder data;
  Settings settings = default_settings();
  settings.name = "keeper";
  // A logged-in account is saved first and its file kept, to show that no failed reply changes any
  // setting.
  settings.acct_token = std::string(64, 'a');
  settings.acct_uid = "0123abcd";
  settings.post_scores = true;
  save_settings(settings);
  const std::string file_before = read_file(data.cfg());

  const std::string token64(64, 'c');
  struct Case {
    const char* what;
    int status;
    std::string body;
    std::string message;
  };
  // A host error string is shown as sent, even empty; an error of kMaxSentenceChars - 1 letters
  // plus two escaped characters is cut to kMaxSentenceChars characters, keeping the first whole. A
  // non-string error or a non-JSON failure gives kAccountRefused; a 2xx reply gives kAccountOdd
  // unless its token is 64 hexadecimal characters, its uid a hexadecimal string under 33
  // characters and its name non-empty and unable to change the file.
  const Case cases[] = {
      {"host's own error", 401, R"({"error":"Wrong name or password."})", "Wrong name or password."},
      {"empty error", 409, R"({"error":""})", ""},
      {"an error of 60,000 characters is cut to a sentence", 400, R"({"error":")" + std::string(60'000, 'x') + "\"}",
       std::string(kMaxSentenceChars, 'x')},
      {"cut between characters", 400, R"({"error":")" + std::string(kMaxSentenceChars - 1, 'e') + R"(\u00e9\u00e9"})",
       std::string(kMaxSentenceChars - 1, 'e') + "\u00e9"},
      {"error not a string", 400, R"({"error":5})", std::string(kAccountRefused)},
      {"500 not JSON", 500, "oops", std::string(kAccountRefused)},
      {"200 not JSON", 200, "<html>hi</html>", std::string(kAccountOdd)},
      {"200 not an object", 200, "[1,2]", std::string(kAccountOdd)},
      {"token of 63", 200, R"({"token":")" + std::string(63, 'c') + R"(","name":"ab_1","uid":"12"})", std::string(kAccountOdd)},
      {"token of 65", 200, R"({"token":")" + std::string(65, 'c') + R"(","name":"ab_1","uid":"12"})", std::string(kAccountOdd)},
      {"uid a number", 200, R"({"token":")" + token64 + R"(","name":"ab_1","uid":12})", std::string(kAccountOdd)},
      {"empty name", 200, R"({"token":")" + token64 + R"(","name":"","uid":"12"})", std::string(kAccountOdd)},
      // What the settings file could not keep unchanged is refused at the door.
      {"token not hexadecimal", 200, R"({"token":")" + std::string(64, 'g') + R"(","name":"ab_1","uid":"12"})", std::string(kAccountOdd)},
      {"token with a line break", 200, R"({"token":")" + std::string(63, 'c') + R"(\n","name":"ab_1","uid":"12"})", std::string(kAccountOdd)},
      {"uid of 33 digits", 200, R"({"token":")" + token64 + R"(","name":"ab_1","uid":")" + std::string(33, '1') + "\"}", std::string(kAccountOdd)},
      {"uid not hexadecimal", 200, R"({"token":")" + token64 + R"(","name":"ab_1","uid":"u-12"})", std::string(kAccountOdd)},
      {"name the file would change", 200, R"({"token":")" + token64 + R"(","name":"a=b\nacct_token=0","uid":"12"})", std::string(kAccountOdd)},
  };
  for (const Case& c : cases) {
    api.script([&](const httplib::Request&, httplib::Response& r) {
      r.status = c.status;
      r.set_content(c.body, "application/json");
      return Scripted::Handled;
    });
    request_login(false, "ab_1", "secret1");
    ASSERT_TRUE(kavix_test::wait_for_workers());
    AccountPanel panel;
    // A fresh panel each case, so the message read is this case's alone.
    const AccountPoll poll = poll_account_status(settings, panel);
    EXPECT_EQ(panel.account_message, c.message) << c.what;
    EXPECT_FALSE(poll.save) << c.what;
    EXPECT_EQ(poll.toast, std::nullopt) << c.what;
  }
  save_settings(settings);
  // Saving again gives the very bytes saved before the loop.
  EXPECT_EQ(read_file(data.cfg()), file_before);

  // A delete answered 2xx deletes, whatever the body.
  api.script([](const httplib::Request&, httplib::Response& r) {
    r.set_content("not json at all", "text/plain");
    return Scripted::Handled;
  });
  request_account_delete(settings.acct_token, "secret1");
  EXPECT_EQ(finished_status().kind, AccountStatusKind::Deleted);
}

// Only a 2xx answer did what was asked. A redirect (never followed) or another status below 400
// reached no account: the delete is not confirmed and the player stays logged in here, and a
// log-in takes no account, however good its body looks.
TEST_F(AccountTest, OnlyA2xxAnswerDeletesTheAccountOrLogsIn) {
  const std::string token(64, 'c');
  const std::string login_body = R"({"token":")" + token + R"(","name":"ab_1","uid":"12"})";
  struct Case {
    int status;
    bool done;  // a delete deletes, a log-in logs in (204 and 304 carry no body to log in with)
  };
  // Every 2xx status completes the request and every 3xx status changes nothing; each reply
  // carries a Location header.
  const Case cases[] = {{200, true},  {201, true},  {204, true},  {299, true},  {300, false}, {301, false},
                        {302, false}, {303, false}, {304, false}, {307, false}, {308, false}, {399, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // One handler serves both requests of a case: body is captured by reference and set just
    // before each one, first a bare object for the delete, then a full log-in reply.
    std::string body;
    api.script([&](const httplib::Request&, httplib::Response& r) {
      r.status = c.status;
      r.set_header("Location", "https://127.0.0.1:1/account");
      r.set_content(body, "application/json");
      return Scripted::Handled;
    });

    Settings settings = default_settings();
    settings.name = "ab_1";
    settings.acct_token = std::string(64, 'a');
    settings.acct_uid = "0123abcd";
    settings.post_scores = true;
    AccountPanel panel{.board_password = "secret1", .delete_confirm_open = true};
    body = R"({"ok":true})";
    request_account_delete(settings.acct_token, panel.board_password);
    ASSERT_TRUE(kavix_test::wait_for_workers());
    AccountPoll poll = poll_account_status(settings, panel);
    if (c.done) {
      EXPECT_EQ(settings.acct_token, "");
      EXPECT_FALSE(settings.post_scores);
      EXPECT_FALSE(panel.delete_confirm_open);
      EXPECT_TRUE(poll.save);
      EXPECT_EQ(poll.toast, "Deleted ab_1 and its scores. Your runs on this computer are still here.");
    } else {
      EXPECT_EQ(panel.account_message, kDeleteUnconfirmed);
      EXPECT_EQ(settings.acct_token, std::string(64, 'a'));
      EXPECT_EQ(settings.acct_uid, "0123abcd");
      EXPECT_EQ(settings.name, "ab_1");
      EXPECT_TRUE(settings.post_scores);
      EXPECT_TRUE(panel.delete_confirm_open);
      EXPECT_FALSE(poll.save);
      EXPECT_EQ(poll.toast, std::nullopt);
    }

    Settings fresh = default_settings();
    AccountPanel login_panel;
    body = login_body;
    request_login(false, "ab_1", "secret1");
    ASSERT_TRUE(kavix_test::wait_for_workers());
    poll = poll_account_status(fresh, login_panel);
    // For example, 201 stores the token, while 204 and 302 both leave fresh without one and the
    // panel showing kAccountOdd, with nothing to save.
    const bool logs_in = c.done && c.status != 204;
    EXPECT_EQ(fresh.acct_token, logs_in ? token : "");
    EXPECT_EQ(login_panel.account_message, logs_in ? std::nullopt : std::optional<std::string>(kAccountOdd));
    EXPECT_EQ(poll.save, logs_in);
  }
}

TEST_F(AccountTest, AFailingHostEndsEachRequestWithinItsTimeOut) {
  // Takes connections on its own port and never answers, for the silent-host case.
  kavix_test::SilentPort silent;
  struct Case {
    const char* what;
    std::string base;
    std::function<Scripted(const httplib::Request&, httplib::Response&)> script;
    // Most cases use kTestTimings; the silent host sets kSilentHostTimings, and the time limit
    // checked below follows whichever is set.
    ApiTimings timings = kavix_test::kTestTimings;
  };
  const Case cases[] = {
      {"refused port", kavix_test::closed_loopback_base(), nullptr},
      {"connection taken, never answered", silent.base(), nullptr, kavix_test::kSilentHostTimings},
      {"reset in the middle of the body", api.base(),
       [](const httplib::Request&, httplib::Response& r) {
         kavix_test::drop_connection(r);
         return Scripted::Handled;
       }},
      {"a 50 MB body", api.base(),
       [](const httplib::Request&, httplib::Response& r) {
         kavix_test::endless_body(r, 50u << 20);
         return Scripted::Handled;
       }},
  };
  Settings settings = default_settings();
  settings.acct_token = std::string(64, 'e');
  settings.acct_uid = "42";
  for (const Case& c : cases) {
    // Each case sets its own host, script and timings before both of its requests run.
    use_base(c.base);
    api.script(c.script);
    set_api_timings(c.timings);
    // op 0 is a log-in, op 1 a delete; each must end with kAccountUnreachable within account_ms
    // plus kSlackMs, whether the port refuses, stays silent, drops the reply mid-body or streams
    // 50 MB.
    for (int op = 0; op < 2; ++op) {
      const auto start = kavix_test::Clock::now();
      if (op == 0) request_login(false, "ab_1", "secret1");
      else request_account_delete(settings.acct_token, "secret1");
      const AccountStatus s = finished_status();
      EXPECT_LT(kavix_test::Clock::now() - start, std::chrono::milliseconds(c.timings.account_ms + kavix_test::kSlackMs))
          << c.what;
      EXPECT_EQ(s, failed(kAccountUnreachable)) << c.what << " op " << op;
    }
  }
  EXPECT_EQ(settings.acct_token, std::string(64, 'e'));
}

TEST_F(AccountTest, NothingIsSentWhileTheDemoRuns) {
  Settings settings = default_settings();
  settings.demo = true;
  AccountPanel panel;
  // The poll sees demo set before any request is made; after it no request reaches the host: the
  // log-in fails as unreachable, the log-out leaves no status, and the board goes from Loading to
  // the unreachable sentence.
  poll_account_status(settings, panel);
  request_login(true, "ab_1", "secret1");
  request_logout(std::string(64, 'a'));
  EXPECT_EQ(finished_status(), failed(kAccountUnreachable));
  EXPECT_EQ(request_board("Grid Shot", "").kind, BoardStateKind::Loading);
  ASSERT_TRUE(kavix_test::wait_for_workers());
  EXPECT_EQ(request_board("Grid Shot", "").message, "Couldn't reach the board. Check your connection.");
  EXPECT_TRUE(api.seen().empty());
}

}  // namespace
}  // namespace kavix
