/*
 * Passes the account poll's outcome to the app: a save request and, when present, a toast.
 */
#include "menu/account_poll.h"

#include "board/account_status.h"
#include "menu/navigation.h"

namespace kavix {

void poll_account_status(App& app) {
  const AccountPoll r = kavix::poll_account_status(app.settings, app.account);
  if (r.save) app.save_requested = true;
  if (r.toast) show_toast(app, *r.toast);
}

}  // namespace kavix
