/*
 * Builds the demo board from a fixed table and stores it in the board cache as a Loaded entry
 * dated in the future. request_board then keeps answering with it and starts no fetch.
 */
#include "board/board_demo.h"

#include <array>
#include <chrono>
#include <string>

#include "board/board_cache.h"

namespace kavix {
namespace {

// Because request_board treats an instant in the future as age 0, the seeded entry counts as fresh
// until this lead has run out and the 45 s window has then passed.
constexpr std::chrono::seconds kDemoFetchedAhead{4'500};

// The rows are listed by score, highest first. The row with no rating shows no rank tier.
constexpr std::array<DemoBoardRow, 9> kDemoRows = {{
    {"driftowl", 98'420, 0.97f, 7.42f},
    {"mossbyte", 91'310, 0.95f, 6.81f},
    {"kiteflare", 88'060, 0.93f, 5.64f},
    {"you", 84'900, 0.92f, 4.71f},
    {"dunewisp", 80'115, 0.90f, 4.12f},
    {"emberline", 77'640, 0.91f, std::nullopt},
    {"glassfern", 70'200, 0.86f, 3.37f},
    {"ravenloop", 61'980, 0.81f, 2.08f},
    {"tidepike", 40'500, 0.72f, 0.55f},
}};

}  // namespace

std::span<const DemoBoardRow> demo_board_rows() { return kDemoRows; }

std::vector<BoardEntry> demo_board_entries(std::span<const DemoBoardRow> rows) {
  std::vector<BoardEntry> entries;
  entries.reserve(rows.size());
  for (const DemoBoardRow& r : rows)
    entries.push_back(BoardEntry{.name = std::string(r.name),
                                 .rating = r.rating,
                                 .score = r.score,
                                 .when = 0,
                                 .acc = r.acc,
                                 .own = r.name == "you"});
  return entries;
}

void seed_demo_board(std::string_view drill) {
  // This replaces whatever the drill's entry held before.
  put_board_entry(drill, BoardState{.kind = BoardStateKind::Loaded, .rows = demo_board_entries(kDemoRows)},
                  board_now() + kDemoFetchedAhead);
}

}  // namespace kavix
