#include "board/board_cache.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "board/api_client.h"
#include "board/board_fetch.h"

namespace kavix {
namespace {

struct CacheEntry {
  BoardInstant fetched;  // when the state arrived or a refetch began
  BoardState state;
};

std::mutex cache_mutex;
std::map<std::string, CacheEntry, std::less<>> cache;  // guarded by cache_mutex

std::atomic<BoardInstant (*)()> clock_override{nullptr};

// Under cache_mutex: launches the fetch of the drill. False when no thread could be started.
bool start_fetch_locked(std::string_view drill, std::string_view own_id) {
  return start_api_worker([drill = std::string(drill), own_id = std::string(own_id)] {
    board_fetch_thread(drill, own_id);
  });
}

// What an entry holds when its fetch could not even start: the board could not be reached.
BoardState unreachable_board() {
  return BoardState{.kind = BoardStateKind::Failed, .message = std::string(kBoardUnreachable)};
}

}  // namespace

BoardInstant board_now() {
  BoardInstant (*now)() = clock_override.load();
  return now != nullptr ? now() : BoardClock::now();
}

void set_board_clock(BoardInstant (*now)()) { clock_override.store(now); }

BoardState request_board(std::string_view drill, std::string_view own_id) {
  const BoardInstant now = board_now();
  std::lock_guard lock(cache_mutex);
  auto it = cache.find(drill);
  if (it == cache.end()) {
    CacheEntry& entry = cache.emplace(std::string(drill), CacheEntry{now, BoardState{}}).first->second;
    if (!start_fetch_locked(drill, own_id)) entry.state = unreachable_board();
    return entry.state;
  }
  CacheEntry& entry = it->second;
  const auto age = entry.fetched < now ? now - entry.fetched : BoardClock::duration::zero();
  if (age <= kBoardFreshFor || entry.state.kind == BoardStateKind::Loading) return entry.state;

  // Stale and not loading: refetch. Loaded rows stay shown meanwhile; a failure is shown this
  // once and the entry waits as Loading.
  entry.fetched = now;
  if (entry.state.kind == BoardStateKind::Loaded) {
    start_fetch_locked(drill, own_id);  // when it cannot start, the rows stay for another 45 s
    return entry.state;
  }
  BoardState shown = std::move(entry.state);
  entry.state = start_fetch_locked(drill, own_id) ? BoardState{} : shown;
  return shown;
}

void clear_board_cache() {
  std::lock_guard lock(cache_mutex);
  cache.clear();
}

void put_board_entry(std::string_view drill, BoardState state, BoardInstant fetched) {
  std::lock_guard lock(cache_mutex);
  auto it = cache.find(drill);
  if (it == cache.end()) cache.emplace(std::string(drill), CacheEntry{fetched, std::move(state)});
  else it->second = CacheEntry{fetched, std::move(state)};
}

bool add_own_run_to_board(std::string_view drill, const BoardEntry& row) {
  std::lock_guard lock(cache_mutex);
  auto it = cache.find(drill);
  if (it == cache.end() || it->second.state.kind != BoardStateKind::Loaded) return false;
  insert_own_row(it->second.state.rows, row);
  return true;
}

void mark_board_stale_after_post(std::string_view drill) {
  const BoardInstant now = board_now();
  std::lock_guard lock(cache_mutex);
  auto it = cache.find(drill);
  if (it == cache.end()) return;
  it->second.fetched = it->second.state.kind == BoardStateKind::Loading ? now : now - kBoardStaleAfterPost;
}

void insert_own_row(std::vector<BoardEntry>& rows, const BoardEntry& row) {
  const auto own = std::find_if(rows.begin(), rows.end(), [](const BoardEntry& e) { return e.own; });
  if (own != rows.end()) {
    if (own->score >= row.score) return;
    rows.erase(own);
  }
  const auto below = std::find_if(rows.begin(), rows.end(), [&](const BoardEntry& e) { return e.score < row.score; });
  rows.insert(below, row);
  if (rows.size() > kMaxBoardRows) rows.resize(kMaxBoardRows);
}

}  // namespace kavix
