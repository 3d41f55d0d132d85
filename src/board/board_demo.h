#pragma once
// The fixed board of the demo scenes: nine made-up rows, the player's own named "you", stored
// for a drill so that the Leaderboard page shows a full board without the network.
//
// Main thread. The demo rows never leave this PC.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "board/board_entry.h"

namespace kavix {

struct DemoBoardRow {
  std::string_view name;
  std::int64_t score = 0;
  float acc = 0.0f;             // 0..1
  std::optional<float> rating;  // none: the row shows no rank
};

// The nine rows of the demo board, best first.
std::span<const DemoBoardRow> demo_board_rows();

// One entry per row, in order: when 0, own exactly for the row named "you".
std::vector<BoardEntry> demo_board_entries(std::span<const DemoBoardRow> rows);

// Stores the demo board for the drill as Loaded, fetched 4,500 s ahead, so request_board answers
// it without fetching for 4,545 s.
void seed_demo_board(std::string_view drill);

}  // namespace kavix
