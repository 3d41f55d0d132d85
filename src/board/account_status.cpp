#include "board/account_status.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "board/api_client.h"
#include "board/board_cache.h"
#include "store/settings.h"

namespace kavix {
namespace {

std::mutex status_mutex;
AccountStatus status;  // guarded by status_mutex

std::atomic<bool> board_logged_out{false};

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
  out.toast = "Deleted " + name + " and its scores. Your runs on this computer are still here.";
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

void raise_board_logged_out() { board_logged_out.store(true); }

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
  if (board_logged_out.exchange(false) && !settings.acct_token.empty()) {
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
