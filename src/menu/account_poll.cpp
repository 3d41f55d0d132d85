#include "menu/account_poll.h"

namespace kavix {

// No account request exists yet: the board's network half brings them.
void poll_account_status(App&) {}

}  // namespace kavix
