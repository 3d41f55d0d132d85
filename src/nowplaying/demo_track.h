#pragma once
// A made-up track for the demo scenes: puts a track into the shared now-playing record as the
// worker would, so the cards can be seen without a media player or a session bus. The worker is
// not started; the caller switches now playing on with store_now_playing_switch. Main thread, at
// start-up only.
#include <string_view>

namespace kavix {

// "playing": a track with a cover and timed lyrics, playing; "paused": the same, paused;
// "loading": a track without a cover whose lyrics are still being looked up. Any other kind
// leaves the record alone and returns false.
bool show_demo_track(std::string_view kind);

}  // namespace kavix
