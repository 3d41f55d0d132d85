#pragma once
// The uninstall window's own screens, drawn inside the setup window's frame (setup_screens.h):
// the confirm screen with the option to delete the player's data, and the done screen with the
// optional feedback form: six reason chips (one at most selected) and a one-line note.
//
// The note takes typed text every frame the done screen shows: printable characters are
// appended up to 200 Unicode scalar values, control characters are skipped, and Backspace takes
// away the last character once per frame however often it was pressed. What the form holds is
// turned into the feedback body by finish_setup (setup_state.h) and sent after the window closed.
//
// Main thread only.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "setup/setup_state.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

inline constexpr std::size_t kNoteMaxChars = 200;  // Unicode scalar values

void draw_uninstall_confirm(SetupApp& app, DrawList& dl, float dt, float a, float s);
void draw_uninstall_done(SetupApp& app, DrawList& dl, float dt, float a, float s);

// One frame of typing into the note (the rules above).
void edit_feedback_note(std::string& note, std::span<const SetupKey> keys, std::string_view typed);

// The line under the data option: the number of saved runs, or with none, what else deleting
// the data folder takes away.
std::string saved_runs_line(std::uint64_t saved_runs, const SavedFiles& files = {});

// The reason chips as a flowing row from x 344, the first row's centre line on row_y: each chip
// is its label's width (font 0, 13 px) + 26 wide and 32 tall, 8 px apart; a chip that would pass
// x 776.5 starts a new row 40 px lower. Rectangles in the table's order.
std::vector<Rect> reason_chip_rects(const DrawList& dl, float row_y);

}  // namespace kavix
