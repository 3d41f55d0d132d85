#pragma once
// Reading the API host's board reply (GET /board) into rows, leniently: rows that are not
// objects, or lack a string "name" or an integer "score" that fits in 64 signed bits, are
// skipped; optional keys that are missing or of another type take their defaults; the first 100
// valid rows are kept and the rest are not looked at.
//
// Pure functions; they never fail. They know nothing of the cache or the network.
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "board/board_entry.h"

namespace kavix {

// One row; none when it is invalid. own_id: the player's account id; empty marks no row own.
std::optional<BoardEntry> parse_board_entry(const nlohmann::json& row, std::string_view own_id);

// The first 100 valid rows of the array, in array order.
std::vector<BoardEntry> parse_board_entries(const nlohmann::json& entries, std::string_view own_id);

// The rows of a reply body below status 400: none when the body is not JSON; no rows when it is
// JSON but not an object with an "entries" array.
std::optional<std::vector<BoardEntry>> parse_board_reply(std::string_view body, std::string_view own_id);

}  // namespace kavix
