#pragma once
// The command palette's state, kept in the application state: its query (absent while the
// palette is hidden), the selected row, the last mouse position it saw and the open flag its
// entrance animation follows.
#include <cstddef>
#include <optional>
#include <string>

namespace kavix {

struct PaletteState {
  std::optional<std::string> query;  // absent: the palette is not shown
  std::size_t selected = 0;          // the selected row
  float last_mouse[2] = {0, 0};      // logical pixels; a moved mouse takes over the selection
  bool open = false;                 // the animation target: true while shown
};

// An open palette holding the query with its first row selected.
PaletteState open_palette_with_query(std::string query);

}  // namespace kavix
