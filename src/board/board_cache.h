#pragma once
// The process-wide board cache: one entry per drill name (byte for byte), each the drill's
// BoardState and the instant it was fetched. The Leaderboard page asks request_board every
// frame; it answers from the cache at once and starts a fetch (board_fetch.h) when one is due.
//
// Staleness: an entry older than 45 s is stale (exactly 45 s is still fresh; an instant in the
// future counts as age 0). By the state of a stale entry:
//
//   state     request_board returns        and the entry becomes
//   Loading   Loading                      unchanged (its fetch is still out: no second one)
//   Loaded    the old rows                 Loaded, fetched now, one fetch started
//   Failed    the failure, this once       Loading, fetched now, one fetch started
//
// A posted run adds the player's row to a Loaded entry at once (add_own_run_to_board) and,
// when its post has ended, makes the entry stale (mark_board_stale_after_post).
//
// Threads: one mutex guards the map; it is held only for map work, never during a request, and
// no other lock is taken under it. request_board, clear_board_cache and add_own_run_to_board run
// on the main thread; put_board_entry and mark_board_stale_after_post also on workers.
// The cache lives in memory only and is empty at every start.
#include <chrono>
#include <string_view>
#include <vector>

#include "board/board_entry.h"

namespace kavix {

using BoardClock = std::chrono::steady_clock;
using BoardInstant = BoardClock::time_point;

inline constexpr std::chrono::seconds kBoardFreshFor{45};
inline constexpr std::chrono::seconds kBoardStaleAfterPost{90};  // a finished post sets fetched this far back

// The cache's clock: the monotonic clock, or the one a test set. Any thread.
BoardInstant board_now();
// Tests: the clock the cache reads from now on; nullptr puts the monotonic clock back.
void set_board_clock(BoardInstant (*now)());

// A copy of the drill's board; starts a fetch when the drill has no entry or a stale one.
// own_id: the player's account id (Settings acct_uid), marks the fetched rows that are theirs.
BoardState request_board(std::string_view drill, std::string_view own_id);

// Forgets every drill's board. A fetch still out stores its result into the empty cache.
void clear_board_cache();

// Stores the drill's entry, replacing whatever it held.
void put_board_entry(std::string_view drill, BoardState state, BoardInstant fetched);

// Inserts the player's new run into a Loaded entry of the drill (absent, Loading and Failed
// entries are left alone). True when the entry was Loaded.
bool add_own_run_to_board(std::string_view drill, const BoardEntry& row);

// After a post of the drill ended: a Loaded or Failed entry is made stale (fetched 90 s ago), a
// Loading one is re-timed to now; without an entry nothing changes.
void mark_board_stale_after_post(std::string_view drill);

// The player's row among the rows: when the first own row scores at least as much, nothing
// changes; otherwise that row goes, the new one is inserted before the first row scoring less
// (after any equal ones), and the list is cut to 100 rows.
void insert_own_row(std::vector<BoardEntry>& rows, const BoardEntry& row);

}  // namespace kavix
