#pragma once
// The now-playing view: one consistent snapshot of NowPlayingShared per caller per frame, as
// plain values the cards draw from, with the position carried forward to this frame and the
// lyric lines around it.
//
//   frame        worker                     view.position
//   t            stores 42.0 s at t         42.0
//   t + 1/60     -                          42.0 + 1/60 (carried on the monotonic clock)
//   t + 0.5      stores 42.5 s (a reading)  42.5
//   paused       stores p, playing false    p (not carried)
//
// Called on the main thread; holds the lock only to copy. No drawing here: the cards (menu)
// draw, and the app state keeps the line that swaps in (set_lyric_line).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "nowplaying/lyrics_state.h"
#include "nowplaying/now_playing_shared.h"

namespace kavix {

struct NowPlayingView {
  std::string title;                      // never empty
  std::string artist;                     // may be empty
  std::string album;                      // may be empty
  std::string source_app;                 // the player's application identifier
  std::optional<std::size_t> line_index;  // Synced: index of the current line; none before the first
  std::string line;                       // Synced: the current line (empty before the first); else the status text
  std::string prev_line;                  // Synced: nearest earlier line that is not empty
  std::string next_line;                  // Synced: first later line that is not empty
  std::string next_line2;                 // Synced: the next non-empty line after next_line
  double position = 0;                    // seconds now, capped at the duration when it is above 0
  double duration = 0;                    // seconds; 0 when the player gives none
  float fraction = 0;                     // position / duration in 0..1; 0 without a duration
  std::array<float, 3> accent = {0, 0, 0};  // the cover's accent colour
  std::uint32_t art_generation = 0;       // changes with every cover stored
  bool has_line = false;                  // the current synced line exists and is not empty
  bool synced = false;                    // the lyrics are Synced
  bool playing = false;                   // the track plays (not paused)
  bool art_loaded = false;                // a cover of this track is in the atlas corner
};

// The status line for a lyrics state without timed lines ("Looking up lyrics", …); empty for Synced.
const char* lyrics_status_text(LyricsKind kind);

// The snapshot of the process-wide record now; none when no track is known (nothing plays, or
// now playing is off): the cards are then not drawn.
std::optional<NowPlayingView> now_playing_view();

// The same from a given record at a given instant.
std::optional<NowPlayingView> now_playing_view_of(NowPlayingShared& shared, NowPlayingClock::time_point now);

// Fills the synced-lyric fields of a view for a position: the current line is the last whose time
// is not after the position (a binary search), its neighbours the nearest non-empty lines.
void place_synced_lines(const std::vector<LyricLine>& lines, double position, NowPlayingView& view);

// The text the lyric strip and the sidebar hand to set_lyric_line: the current synced line when
// the track plays and the line is not empty, else empty.
std::string lyric_line_for_strip(const std::optional<NowPlayingView>& view);

// "m:ss": whole minutes (no hours field, no upper limit), then seconds as two digits; negative
// and NaN read as 0.
std::string format_track_time(double seconds);

}  // namespace kavix
