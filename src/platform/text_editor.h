#pragma once
// Opening a file in the player's text editor without holding up frames.
//
// The openers are tried one at a time, in order: the desktop's own (xdg-open, which hands the
// file to the program the player chose for its type), then the usual desktop editors. Each is
// started with an argument vector and watched once a frame:
//
//   the opener...                         means                       then
//   does not start (not installed)        it cannot open the file     the next opener, at once
//   ends with status 0                    the file was handed over    Opened
//   ends with another status              it could not (xdg-open      the next opener
//                                         says 3 or 4 with no handler)
//   still runs kOpenerGrace after start   an editor is showing the    Opened (an editor runs as
//                                         file                        long as the file is open)
//
// After the last opener fails the answer is NoneOpened, and the caller tells the player where the
// file is so it can be opened by hand.
//
// This module does not know which editors are installed beyond trying them, nor wait for the
// player to close the file.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>

#include "platform/spawn.h"

namespace kavix {

// How long an opener must keep running before its file counts as open.
inline constexpr std::chrono::milliseconds kOpenerGrace{2500};

enum class EditorOutcome { Pending, Opened, NoneOpened };

struct EditorOpening {
  std::filesystem::path file;
  std::size_t next = 0;                         // index of the next opener to try
  std::optional<RunningProgram> current;        // the opener being watched
  std::chrono::steady_clock::time_point began;  // when it started
};

// Starts the first opener that starts. Main thread.
EditorOpening start_opening_in_editor(const std::filesystem::path& file, std::chrono::steady_clock::time_point now);

// Looks at the opener being watched and moves on when it failed; never waits. Main thread, once
// a frame until the answer is not Pending.
EditorOutcome poll_opening_in_editor(EditorOpening& opening, std::chrono::steady_clock::time_point now);

}  // namespace kavix
