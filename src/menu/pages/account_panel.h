#pragma once
// The account panel: the bottom 128 px of the Leaderboard page's "Everyone" tile, where the
// player makes a board account or logs in (a name and a password), sees who is logged in, logs
// out, deletes the account, and switches the posting of runs on or off.
//
//   state                 shown                                          buttons / links
//   logged out            Name and Password fields, "Post your runs"     Log in, Make account
//   logged in             "Logged in as" and the name, "Post my scores"  Log out, Delete account, switch
//   delete confirmation   Password field, "Delete {}?"                   Keep it, Delete for good
//
// The panel keeps no state of its own: it reads and writes the Settings' account, the App's
// account fields and the text edit; requests go through board/account_requests.h and their
// outcome arrives through the account poll. The password is only ever drawn as one "•" per
// character, and it is emptied on "Delete account", on "Keep it" and when a log-in succeeds.
// While a request runs, the buttons show at half opacity and ignore clicks. Main thread.
#include <string>
#include <string_view>

#include "input/frame_input.h"
#include "menu/app.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

// T: the "Everyone" tile as drawn; A: its opacity; builtin: the page's drill is an unchanged
// built-in drill (only such runs are posted).
void draw_account_panel(App& app, DrawList& dl, const FrameInput& in, const Rect& T, float A, bool builtin);

// One "•" for every character of text.
std::string password_mask(std::string_view text);

}  // namespace kavix
