#pragma once
// The four account requests to the API host: sign up, log in, delete the account, log out. Each
// is one POST /account with a compact JSON body whose keys are sorted ("name", "op", "pass"),
// sent by a worker of its own; log-in, sign-up and delete report into account_status
// (account_status.h), a log-out reports nothing.
//
//   request   body                        header                  time-out   result
//   log in    name (trimmed), op, pass    -                       10 s       LoggedIn or Failed
//   sign up   name (trimmed), op, pass    -                       10 s       LoggedIn or Failed
//   delete    op, pass                    Authorization: Bearer   15 s       Deleted or Failed
//   log out   op                          Authorization: Bearer   6 s        none
//
// Only a 2xx answer counts as done: an informational status or a redirect (never followed) below
// 400 did not reach the account, so a log-in or sign-up answered so gets the odd-reply sentence
// and a delete is not confirmed (kDeleteUnconfirmed), the account staying as it is here.
//
// A log-in or sign-up reply is taken only when its token is 64 hexadecimal digits, its uid 1 to
// 32 hexadecimal digits and its name one the settings file keeps as it is: the settings file
// stores exactly these forms, so an account taken in always survives a restart unchanged.
//
// The request operations run on the main thread and never wait for the network.
#include <optional>
#include <string>
#include <string_view>

#include "board/account_status.h"
#include "platform/http.h"

namespace kavix {

inline constexpr std::string_view kNameRule = "Names are 3 to 16 letters, numbers or _.";
inline constexpr std::string_view kWrongLogin = "Wrong name or password.";
inline constexpr std::string_view kShortPassword = "Use at least 6 characters for your password.";
inline constexpr std::string_view kDeleteNeedsPassword = "Type your password to delete the account.";
inline constexpr std::string_view kAccountUnreachable = "Couldn't reach Kavix. Check your connection.";
inline constexpr std::string_view kAccountRefused = "That didn't work. Try again in a bit.";
inline constexpr std::string_view kAccountOdd = "The server sent back something odd. Try again in a bit.";
inline constexpr std::string_view kDeleteUnconfirmed = "Couldn't confirm the account was deleted. Try again in a bit.";

// Checks the name and password and starts a log-in (signup false) or a sign-up. A rejected
// input sets Failed and sends nothing; while a request is in flight the call is ignored.
void request_login(bool signup, std::string_view name, std::string_view password);
// Starts the deletion of the account of token, confirmed by the password.
void request_account_delete(std::string_view token, std::string_view password);
// Tells the host the token is logged out; nothing when it is empty. Changes no status.
void request_logout(std::string_view token);

// The body of POST /account; name and pass are left out when absent.
std::string account_request_body(std::string_view op, std::optional<std::string_view> name,
                                 std::optional<std::string_view> pass);

// The result a log-in or sign-up reply gives, and the one a delete's reply gives. Pure.
AccountStatus login_reply_status(const HttpReply& reply);
AccountStatus delete_reply_status(const HttpReply& reply);

// The worker bodies, each run once on its own thread with its own copies.
void account_request_thread(const std::string& body);
void account_delete_thread(const std::string& token, const std::string& body);
void logout_thread(const std::string& token);

}  // namespace kavix
