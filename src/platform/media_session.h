#pragma once
// The system media session on Linux: the MPRIS media players on the D-Bus session bus.
//
// A reading lists the players that own a bus name under "org.mpris.MediaPlayer2." (sorted by
// name, at most max_players of them) and reads each one's playback status, metadata and
// position in one Properties.GetAll call, each call bounded by the time-out. A player that
// vanishes or fails to answer in time is left out of that reading; a metadata entry of an
// unexpected type counts as absent.
//
// This module does not decide which player is current, keep anything between readings, bound
// the texts a player sends (callers do), fetch cover art, or control playback. The bus
// connection is used by the thread that opened it only.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kavix {

enum class MediaPlayback : std::uint8_t {
  Unknown,  // the status could not be read
  Playing,
  Paused,
  Stopped,
};

struct MediaPlayerState {
  std::string bus_name;          // e.g. "org.mpris.MediaPlayer2.vlc.instance42": the player between readings
  std::string app;               // the bus name without the MPRIS prefix and any ".instance…" part: "vlc"
  MediaPlayback playback = MediaPlayback::Unknown;
  std::string title;             // xesam:title; empty when none
  std::string artist;            // xesam:artist, several names joined with ", " (at most 16); empty when none
  std::string album;             // xesam:album; empty when none
  std::string art_url;           // mpris:artUrl as the player gives it; empty when none
  std::int64_t length_us = 0;    // mpris:length in microseconds; 0 when none
  std::int64_t position_us = 0;  // Position in microseconds at the moment of the reading; 0 when none
};

// One connection to the session bus. Opaque.
struct MediaBus;

// Connects to the session bus; null when there is none (no DBUS_SESSION_BUS_ADDRESS and no
// user bus socket, or the connection is refused).
std::shared_ptr<MediaBus> open_media_bus();

// The players on the bus, sorted by bus name. An empty list when there are none or listing
// them fails.
std::vector<MediaPlayerState> read_media_players(MediaBus& bus, std::size_t max_players,
                                                 std::chrono::milliseconds call_timeout);

}  // namespace kavix
