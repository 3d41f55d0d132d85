#include "board/account_status.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "board/api_client.h"
#include "board/board_cache.h"
#include "store/settings.h"

namespace kavix {
namespace {

std::mutex status_mutex;
AccountStatus status;  // guarded by status_mutex

// The tokens the board refused since the last poll. A post carries the token of the moment it
// was made, so a refusal may arrive after a log-out and a new log-in: only the token it was sent
// with is logged out. Few posts are ever in flight, so the list stays short; it is bounded all
// the same.
constexpr std::size_t kMaxRefusedTokens = 16;
std::mutex refused_mutex;
std::vector<std::string> refused_tokens;  // guarded by refused_mutex

void apply_logged_in(const AccountStatus& s, Settings& settings, AccountPanel& panel, AccountPoll& out) {
  settings.acct_token = s.token;
  settings.acct_uid = s.uid;
  settings.name = s.name;
  settings.post_scores = true;
  panel.board_password.clear();
  panel.account_message.reset();
  out.save = true;
  out.toast = "Logged in as " + s.name + ". Your best runs post from now on.";
}

void apply_deleted(Settings& settings, AccountPanel& panel, AccountPoll& out) {
  const std::string name = settings.name;
  settings.acct_token.clear();
  settings.acct_uid.clear();
  settings.name.clear();
  settings.post_scores = false;
  panel.board_name.clear();
  panel.board_password.clear();
  panel.delete_confirm_open = false;
  panel.account_message.reset();
  out.save = true;
  clear_board_cache();
  out.toast = "Deleted " + name + " and its scores. Your runs on this PC are still here.";
}

}  // namespace

void set_account_status(AccountStatus s) {
  std::lock_guard lock(status_mutex);
  status = std::move(s);
}

std::optional<AccountStatus> take_account_status() {
  std::lock_guard lock(status_mutex);
  if (status.kind == AccountStatusKind::Idle || status.kind == AccountStatusKind::Busy) return std::nullopt;
  return std::exchange(status, AccountStatus{});
}

bool account_busy() {
  std::lock_guard lock(status_mutex);
  return status.kind == AccountStatusKind::Busy;
}

bool begin_account_request() {
  std::lock_guard lock(status_mutex);
  if (status.kind == AccountStatusKind::Busy) return false;
  status = AccountStatus{.kind = AccountStatusKind::Busy};
  return true;
}

void raise_board_logged_out(std::string_view token) {
  std::lock_guard lock(refused_mutex);
  if (std::find(refused_tokens.begin(), refused_tokens.end(), token) != refused_tokens.end()) return;
  if (refused_tokens.size() == kMaxRefusedTokens) refused_tokens.erase(refused_tokens.begin());
  refused_tokens.emplace_back(token);
}

AccountPoll poll_account_status(Settings& settings, AccountPanel& panel) {
  set_api_demo_mode(settings.demo);
  AccountPoll out;
  if (std::optional<AccountStatus> s = take_account_status()) {
    switch (s->kind) {
      case AccountStatusKind::LoggedIn: apply_logged_in(*s, settings, panel, out); break;
      case AccountStatusKind::Deleted: apply_deleted(settings, panel, out); break;
      case AccountStatusKind::Failed: panel.account_message = std::move(s->message); break;
      case AccountStatusKind::Idle:
      case AccountStatusKind::Busy: break;
    }
  }
  std::vector<std::string> refused;
  {
    std::lock_guard lock(refused_mutex);
    refused.swap(refused_tokens);
  }
  const bool current_refused =
      !settings.acct_token.empty() && std::find(refused.begin(), refused.end(), settings.acct_token) != refused.end();
  if (current_refused) {
    settings.acct_token.clear();
    settings.acct_uid.clear();
    settings.post_scores = false;
    panel.delete_confirm_open = false;
    out.save = true;
    out.toast = "You got logged out. Log in again on the Leaderboard page to keep posting.";
  }
  return out;
}

}  // namespace kavix
