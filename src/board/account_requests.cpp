/*
 * Validates account input, builds the JSON body for the host's /account path and turns each reply
 * into an AccountStatus. request_login and request_account_delete check their input and call
 * begin_account_request. They then start a worker that sends the body with send_api_request and
 * passes the reply to login_reply_status or delete_reply_status, whose result goes to
 * set_account_status. Input refused before sending is reported the same way. request_logout's
 * worker ignores its reply and sets no status.
 */
#include "board/account_requests.h"

#include <nlohmann/json.hpp>

#include "base/text_filters.h"
#include "base/text_values.h"
#include "base/utf8.h"
#include "board/api_client.h"
#include "store/player_name.h"

namespace kavix {
namespace {

using nlohmann::json;

constexpr std::size_t kMinNameBytes = 3;
constexpr std::size_t kMaxNameBytes = 16;
constexpr std::size_t kMinPasswordChars = 6;
constexpr std::size_t kTokenDigits = 64;
constexpr std::size_t kMaxUidDigits = 32;

AccountStatus failed(std::string_view message) {
  return AccountStatus{.kind = AccountStatusKind::Failed, .message = std::string(message)};
}

bool is_account_name(std::string_view name) {
  // The limits count bytes, which here equal characters, because the loop below lets only ASCII
  // letters, digits and underscores through.
  if (name.size() < kMinNameBytes || name.size() > kMaxNameBytes) return false;
  for (const char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::size_t count_chars(std::string_view text) {
  std::size_t n = 0;
  // next_utf8_char consumes one byte for a malformed byte, so each such byte counts as one
  // character.
  for (std::size_t pos = 0; pos < text.size(); ++n) next_utf8_char(text, pos);
  return n;
}

bool is_hex_text(std::string_view text) {
  for (const char c : text) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!ok) return false;
  }
  return true;
}

// The text of a string member; empty when the value is no object or the member no string.
std::string string_member(const json& v, const char* key) {
  if (!v.is_object()) return {};
  const auto it = v.find(key);
  // A reply that is not an object, a missing member and a member of another type all give an empty
  // string, which is_storable_account refuses.
  return it != v.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// An account the settings file keeps exactly: a 64-digit hexadecimal token, a uid of 1 to 32
// hexadecimal digits, and a name the player-name rule leaves as it is.
bool is_storable_account(std::string_view token, std::string_view name, std::string_view uid) {
  // For example, a 64-digit token, the uid "a1" and a name that clean_player_name leaves unchanged
  // pass; a 63-digit token or a 33-digit uid fails.
  return token.size() == kTokenDigits && is_hex_text(token) && !uid.empty() && uid.size() <= kMaxUidDigits &&
         is_hex_text(uid) && !name.empty() && clean_player_name(name) == name;
}

// Status 400 or more: the host's "error" sentence when it sent one, cut to a sentence's length.
AccountStatus error_reply_status(const HttpReply& reply) {
  // Parsing without exceptions gives a discarded value on bad JSON, which is_object rejects, so an
  // unparsable body falls through to kAccountRefused.
  const json v = json::parse(reply.body, nullptr, false);
  if (v.is_object()) {
    const auto it = v.find("error");
    if (it != v.end() && it->is_string()) return failed(take_chars(it->get_ref<const std::string&>(), kMaxSentenceChars));
  }
  return failed(kAccountRefused);
}

// Only a 2xx answer did what was asked: a redirect (which is not followed) or an informational
// status reaches no account.
bool is_done_status(long status) { return status >= 200 && status < 300; }

HttpPairs bearer(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }

// Runs work on a worker; when none can start, the request fails as if the host were unreachable.
void start_account_worker(std::function<void()> work) {
  // When start_api_worker answers false, the work never runs, so the failure is set here in place
  // of the worker.
  if (!start_api_worker(std::move(work))) set_account_status(failed(kAccountUnreachable));
}

}  // namespace

std::string account_request_body(std::string_view op, std::optional<std::string_view> name,
                                 std::optional<std::string_view> pass) {
  json body = json::object();
  body["op"] = op;
  if (name) body["name"] = *name;
  if (pass) body["pass"] = *pass;
  // The replace handler writes U+FFFD for invalid UTF-8 in the name or password, so dump does not
  // throw on it.
  return body.dump(-1, ' ', false, json::error_handler_t::replace);
}

AccountStatus login_reply_status(const HttpReply& reply) {
  // The transport failure is checked first, then an error status, then any other status outside
  // 2xx; only after these is the body read.
  if (reply.outcome == HttpOutcome::TransportFailure) return failed(kAccountUnreachable);
  if (reply.outcome == HttpOutcome::ErrorStatus) return error_reply_status(reply);
  if (!is_done_status(reply.status)) return failed(kAccountOdd);
  const json v = json::parse(reply.body, nullptr, false);
  if (v.is_discarded()) return failed(kAccountOdd);
  AccountStatus s{.kind = AccountStatusKind::LoggedIn,
                  .token = string_member(v, "token"),
                  .name = string_member(v, "name"),
                  .uid = string_member(v, "uid")};
  // Any one unstorable field refuses the whole reply, so no partial account comes back.
  if (!is_storable_account(s.token, s.name, s.uid)) return failed(kAccountOdd);
  return s;
}

AccountStatus delete_reply_status(const HttpReply& reply) {
  if (reply.outcome == HttpOutcome::TransportFailure) return failed(kAccountUnreachable);
  if (reply.outcome == HttpOutcome::ErrorStatus) return error_reply_status(reply);
  if (!is_done_status(reply.status)) return failed(kDeleteUnconfirmed);
  return AccountStatus{.kind = AccountStatusKind::Deleted};
}

void request_login(bool signup, std::string_view name, std::string_view password) {
  // Only the name is trimmed; the password is measured and sent as it was typed.
  const std::string_view trimmed = trim_text(name);
  if (!is_account_name(trimmed)) {
    set_account_status(failed(kNameRule));
    return;
  }
  // A short password is reported as kShortPassword on signup and as kWrongLogin on login.
  if (count_chars(password) < kMinPasswordChars) {
    set_account_status(failed(signup ? kShortPassword : kWrongLogin));
    return;
  }
  // When begin_account_request answers false, the request is dropped without setting a status.
  if (!begin_account_request()) return;
  std::string body = account_request_body(signup ? "signup" : "login", trimmed, password);
  // The body is moved into the lambda, so the worker owns it after this function returns and the
  // caller's views may go away.
  start_account_worker([body = std::move(body)] { account_request_thread(body); });
}

void request_account_delete(std::string_view token, std::string_view password) {
  if (password.empty()) {
    set_account_status(failed(kDeleteNeedsPassword));
    return;
  }
  if (!begin_account_request()) return;
  std::string body = account_request_body("delete", std::nullopt, password);
  // The token is copied into a std::string for the same reason: the caller's view need not outlive
  // the worker.
  start_account_worker([token = std::string(token), body = std::move(body)] { account_delete_thread(token, body); });
}

void request_logout(std::string_view token) {
  if (token.empty()) return;
  // A logout worker that cannot start sets no status, unlike the other two requests.
  start_api_worker([token = std::string(token)] { logout_thread(token); });
}

void account_request_thread(const std::string& body) {
  const HttpReply reply = send_api_request(ApiRequest{.path = "/account",
                                                      .body = body,
                                                      .timeout_ms = api_timings().account_ms,
                                                      .max_body = kMaxAccountReply});
  set_account_status(login_reply_status(reply));
}

void account_delete_thread(const std::string& token, const std::string& body) {
  const HttpReply reply = send_api_request(ApiRequest{.path = "/account",
                                                      .headers = bearer(token),
                                                      .body = body,
                                                      .timeout_ms = api_timings().delete_ms,
                                                      .max_body = kMaxAccountReply});
  set_account_status(delete_reply_status(reply));
}

void logout_thread(const std::string& token) {
  // The reply is discarded, so a failed logout goes unreported.
  send_api_request(ApiRequest{.path = "/account",
                              .headers = bearer(token),
                              .body = account_request_body("logout", std::nullopt, std::nullopt),
                              .timeout_ms = api_timings().logout_ms,
                              .max_body = kMaxAccountReply});
}

}  // namespace kavix
