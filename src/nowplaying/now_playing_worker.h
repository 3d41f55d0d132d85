#pragma once
// The now-playing worker "now-playing": it reads the media session every 0.5 s, publishes the
// track in NowPlayingShared, fetches the cover and starts one lyrics worker per track change.
//
//   poll n    worker                                           NowPlayingShared
//   each      read the session (no lock held)                  -
//             new key?                                         key, lyrics = Loading,
//                                                              art_loaded = false, art_attempts = 0
//             store the reading                                track, sampled_at
//             cover wanted? (not loaded, < 8 tries, at the     art_attempts + 1
//             change or on odd n: about one a second)
//             fetch + decode the cover (no lock held)          art, accent, art_loaded, art_generation + 1
//             track changed: start a lyrics worker (detached)  later: lyrics, if key is still its track's
//             sleep 0.5 s; while switched off, sleep on        -
//
// Life: not started → started by the first switch-on → paused while the switch is off (it leaves
// the record alone) → polling while on → stopped and joined by stop_now_playing_worker,
// after which the next switch-on starts a new one. It also ends when there is no session bus, or
// when a lyrics worker cannot be started; now playing then stays empty and the program runs on.
// Switching off clears `track` at once, and a reading the worker took just before is not
// published (it checks the switch under the lock).
//
// The worker never calls into the UI. It does not retry a failed lyrics lookup for the same track
// (the same track seen again after a gap with no track counts as a change).
#include <chrono>
#include <cstddef>
#include <stop_token>
#include <string>

#include "nowplaying/cover_fetch.h"
#include "nowplaying/lyrics_lookup.h"
#include "nowplaying/media_poll.h"

namespace kavix {

// The worker's timings. The program uses the defaults; tests shorten them.
struct NowPlayingTiming {
  std::chrono::milliseconds poll{500};                           // between readings; the paused step
  std::chrono::milliseconds media_call_timeout = kMediaCallTimeout;  // each bus call of a reading
  int cover_timeout_ms = kCoverTimeoutMs;                        // a cover download, whole exchange
  int lyrics_timeout_ms = kLyricsTimeoutMs;                      // each lyrics request, whole exchange
};

// What one lyrics worker looks up.
struct LyricsJob {
  std::string title;
  std::string artist;
  std::string album;
  std::string key;                            // now_playing_key of the track
  double duration = 0;                        // seconds, >= 0
  int timeout_ms = kLyricsTimeoutMs;          // each request
};

inline constexpr std::uint32_t kMaxCoverAttempts = 8;

// Main thread: the player's now-playing setting, at start-up and whenever the Settings switch
// changes. Stores the switch; the first switch-on starts the worker (a thread that cannot start
// is not retried); switching off hides the track at once.
void set_now_playing_enabled(bool on);

// Main thread: asks the worker set_now_playing_enabled started to end and waits for it, which
// takes at most the reading or cover download it is in. The switch and the record stay as they
// are; lyrics workers already started run on (lyrics_lookups_running). Nothing when no worker runs.
void stop_now_playing_worker();

// The switch as the worker reads it. Any thread.
bool now_playing_on();

// The switch without the start: stores it and, when off, hides the track at once. Tests that run
// the worker body themselves use it; set_now_playing_enabled calls it.
void store_now_playing_switch(bool on);

// The worker's body on the calling thread. Returns when there is no session bus, when a lyrics
// worker cannot be started, or when `stop` is requested.
void now_playing_thread_main(std::stop_token stop, NowPlayingTiming timing = {});

// One lyrics worker's body: looks the track up, then stores the answer in NowPlayingShared if the
// current key is still the job's.
void lyrics_thread_main(const LyricsJob& job);

// Lyrics workers started and not yet finished. Tests wait for 0 before they end.
std::size_t lyrics_lookups_running();

}  // namespace kavix
