#pragma once
// The records of a drill's online board as the program keeps and shows it: one row
// (BoardEntry) and the board's state (BoardState: loading, loaded rows, or a failure sentence).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kavix {

inline constexpr std::size_t kMaxBoardRows = 100;
inline constexpr std::size_t kMaxBoardNameChars = 20;

struct BoardEntry {
  std::string name;             // account name, at most 20 characters
  std::optional<float> rating;  // only 0 <= rating < 9: rank tier floor(rating)
  std::int64_t score = 0;
  std::uint64_t when = 0;       // finish time, Unix seconds; 0 = no time
  float acc = 0.0f;             // accuracy as the server sent it, 0..1; 0 when absent
  bool own = false;             // the row belongs to the player's account
  bool operator==(const BoardEntry&) const = default;
};

enum class BoardStateKind : std::uint8_t {
  Loading,  // a fetch is under way and there are no rows to show
  Loaded,   // rows holds the board, in the server's order
  Failed,   // message holds the sentence to show
};

struct BoardState {
  BoardStateKind kind = BoardStateKind::Loading;
  std::vector<BoardEntry> rows;  // Loaded: at most 100 rows
  std::string message;           // Failed: a sentence for the player
  bool operator==(const BoardState&) const = default;
};

}  // namespace kavix
