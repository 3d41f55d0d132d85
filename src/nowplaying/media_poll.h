#pragma once
// One reading of the system media session as now playing sees it: which player is current and
// what it plays.
//
// The current player is the one last seen playing. A reading prefers it while it plays, then the
// first player (by bus name) that plays, then the current one paused, then the first one listed.
// Texts from players are bounded (titles, artists and albums to 512 characters, the application
// name to 128, a cover address over 4096 bytes is dropped) before anything else sees them.
// MPRIS players report their position live, so a reading needs no carrying forward.
//
// Worker thread only (the session manager's bus connection belongs to the thread that opened it).
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/media_session.h"

namespace kavix {

struct TrackInfo {
  std::string source_app;  // the player's application identifier ("vlc", "spotify")
  std::string title;       // never empty
  std::string artist;      // empty when the player gives none
  std::string album;       // empty when the player gives none
  double duration = 0;     // seconds, >= 0; 0 when the player gives none
  double position = 0;     // seconds at the reading, 0..duration (no upper bound when duration is 0)
  bool playing = false;    // the player's status is Playing
  std::string art_url;     // the player's cover address (file:// or https://); empty when none
};

struct SessionManager {
  std::shared_ptr<MediaBus> bus;  // the session bus connection
  std::string current;            // bus name of the player last seen playing; empty before any
};

inline constexpr std::size_t kMaxMediaPlayers = 16;
inline constexpr std::chrono::milliseconds kMediaCallTimeout{1'000};

// The session manager, or none when there is no session bus.
std::optional<SessionManager> open_session_manager();

// The index of the player to show among `players`, given the current player's bus name; none for
// an empty list.
std::optional<std::size_t> choose_session(std::span<const MediaPlayerState> players, std::string_view current);

// What the chosen player plays; none when no player is there or its title is empty. Remembers
// the chosen player as current when it plays.
std::optional<TrackInfo> poll_track(SessionManager& manager, std::chrono::milliseconds call_timeout = kMediaCallTimeout);

// The same from a reading already taken (no bus involved).
std::optional<TrackInfo> track_from_players(std::span<const MediaPlayerState> players, std::string& current);

// Lower-cased artist, U+001F, lower-cased title: the identity of a track.
std::string now_playing_key(const TrackInfo& track);

}  // namespace kavix
