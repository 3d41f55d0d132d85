#pragma once
// How the menu turns into a run and back: starting a drill of the loaded library, one test run of
// the sensitivity finder or a playlist, and leaving a run; and the application seed every run is
// seeded from. Every start commits a sensitivity or DPI the player was typing. Main thread.
#include <cstddef>
#include <cstdint>

#include "menu/app.h"
#include "menu/typed_value.h"  // starting a drill commits a typed value

namespace kavix {

// Starts a run of drills[min(index, last)]; nothing with no drills loaded.
void start_drill(App& app, std::size_t index);
// Starts the finder's next test run at its next test pair; nothing unless the finder is running.
void start_finder_round(App& app);
// Ends the run (and a running finder) and brings the menu page's entrance back.
void leave_drill(App& app);
// Finishes the end of the run that ended on an earlier frame, waiting for its analyses if need
// be; nothing when none is pending. Every step that replaces or drops the run calls it first.
void settle_run_end(App& app);
// The same, only once the analyses are in: a frame of the results never waits for them.
void settle_run_end_when_ready(App& app);
// The worker a run's end hands its analyses to; app_new starts it, so that the frame a run ends on
// does not (an App made otherwise starts it here, on first use).
RunEndWorker& run_end_worker(App& app);
// Plays the playlist's drills that are loaded, from the first; a toast when none is.
void start_playlist(App& app, const Playlist& playlist);

// Today's drill: (UTC days since 1970 x 7 + 3) mod the drill count; 0 with no drills.
std::size_t daily_drill_index(const App& app);
std::size_t daily_drill_index_on(std::uint64_t utc_day, std::size_t drill_count);

// One of n items (n >= 1) at random: steps the seed, then (seed >> 33) mod n.
std::size_t pick_index(App& app, std::size_t n);

// The drill definition allows the motion analysis of its runs.
bool drill_takes_aim_trace(const DrillDef& def);

}  // namespace kavix
