#pragma once
// The per-frame account poll the UI root runs first: applies a finished account request (logged
// in, deleted or failed, with its toast) and the board's logged-out flag. Main thread.
#include "menu/app.h"

namespace kavix {

void poll_account_status(App& app);

}  // namespace kavix
