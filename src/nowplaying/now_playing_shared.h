#pragma once
// NowPlayingShared: the one record the now-playing worker, the lyrics workers and the main thread
// share, behind one mutex. Nobody holds the mutex across a media-session call, a cover decode or
// a network request; every reader copies what it needs and lets go.
//
//   field                      written by                      read by
//   key, track, sampled_at     worker (each poll)              view
//   track = none               set_now_playing_enabled(off)    view
//   lyrics                     worker (Loading at a change),   view
//                              lyrics worker (its answer, only
//                              while key is still its track's)
//   art                        worker (a new cover)            frame tick (takes it, cover_art.h)
//   accent, art_generation,    worker                          view
//   art_attempts, art_loaded
//
// The process-wide record is made on first use and never destroyed, so detached workers may
// use it until the process ends.
#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "nowplaying/lyrics_state.h"
#include "nowplaying/media_poll.h"

namespace kavix {

using NowPlayingClock = std::chrono::steady_clock;

struct NowPlayingShared {
  std::mutex lock;
  LyricsState lyrics;                                      // of the current track; Loading at first
  std::string key;                                         // now_playing_key of the current track; empty: none
  std::optional<std::vector<std::uint8_t>> art;            // a 256 × 256 RGBA cover waiting for the frame tick
  std::optional<TrackInfo> track;                          // the latest reading; none: nothing plays, or switched off
  std::optional<NowPlayingClock::time_point> sampled_at;   // when track was stored
  std::array<float, 3> accent = {0, 0, 0};                 // accent of the latest cover, each 0..1
  std::uint32_t art_generation = 0;                        // +1 for every cover stored
  std::uint32_t art_attempts = 0;                          // cover fetches tried for the current track, 0..8
  bool art_loaded = false;                                 // a cover was stored for the current track
};

// The process-wide record. Any thread.
NowPlayingShared& now_playing_shared();

}  // namespace kavix
