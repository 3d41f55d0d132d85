#pragma once
// Where account requests report back, and the per-frame step that applies their outcome.
//
// account_status is one process-wide slot under one mutex. The request operations
// (account_requests.h) set it to Busy on the main thread, and their workers set the finished
// result; poll_account_status takes a finished result out once per frame and writes it into the
// Settings and the account panel. A run post that the API host refused with 401 raises the
// logged-out flag for the token it was sent with; the same per-frame step logs the player out
// locally when that token is still the one logged in (a refusal of an older session's post
// leaves a newer log-in alone).
//
//   slot value   set by                                  taken by poll_account_status
//   Idle         start, and every take                   no (nothing to do)
//   Busy         a request that passed its checks        no (the panel shows busy buttons)
//   LoggedIn     the log-in / sign-up worker             account into the Settings, toast
//   Deleted      the delete worker                       account out of the Settings, cache emptied, toast
//   Failed       a rejected input, or any worker         the panel's message
//
// No worker touches the Settings or the panel; the UI never waits on the network: the mutex is
// held only to read or replace the value.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavix {

struct Settings;

enum class AccountStatusKind : std::uint8_t { Idle, Busy, LoggedIn, Deleted, Failed };

struct AccountStatus {
  AccountStatusKind kind = AccountStatusKind::Idle;
  std::string token;    // LoggedIn: 64 hexadecimal digits
  std::string name;     // LoggedIn: the account name as the host spells it
  std::string uid;      // LoggedIn: the account id, 1..32 hexadecimal digits
  std::string message;  // Failed: the sentence for the account panel
  bool operator==(const AccountStatus&) const = default;
};

// The account panel's own fields in the application state, which the per-frame step edits.
struct AccountPanel {
  std::string board_name;                      // the name field's text
  std::string board_password;                  // the password field's text
  std::optional<std::string> account_message;  // the sentence under the panel's buttons
  bool delete_confirm_open = false;            // the delete confirmation is showing
};

// What the application must do after poll_account_status.
struct AccountPoll {
  bool save = false;                 // set the save-at-end-of-frame flag
  std::optional<std::string> toast;  // show this as the toast, age 0
};

// Any thread: replaces the slot's value.
void set_account_status(AccountStatus status);
// Main thread: the finished result, leaving Idle; none while Idle or Busy.
std::optional<AccountStatus> take_account_status();
// Main thread: a log-in, sign-up or delete is in flight.
bool account_busy();
// Main thread: Busy, unless the slot already held Busy (then false and nothing changes).
bool begin_account_request();

// Post workers: the API host refused a run post sent with this token with 401.
void raise_board_logged_out(std::string_view token);

// Main thread, once per frame before any page draws: applies a finished account result and a
// refusal of the logged-in token to the Settings and the panel, and keeps the network's demo mode in step
// with settings.demo (nothing is sent while it is on).
AccountPoll poll_account_status(Settings& settings, AccountPanel& panel);

}  // namespace kavix
