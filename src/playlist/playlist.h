#pragma once
// Playlists: named lists of drills played one after another. Holds the record, its one-line text
// form in the settings file ("name|drill;drill;..."), the six built-in playlists, and the
// resolution of a playlist's drill names against the drills loaded now.
//
// Main thread only. Playing a queue (starting drills, recording scores) is the application's;
// this module only builds it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kavix {

inline constexpr std::size_t kMaxPlaylistDrills = 20;  // drills kept when a line is read

struct Playlist {
  std::string name;                 // never empty when read from the file
  std::vector<std::string> drills;  // drill names in play order; duplicates allowed
  bool operator==(const Playlist&) const = default;
};

// The playlist being played.
struct PlaylistQueue {
  std::string name;                  // copy of the playlist's name
  std::vector<std::size_t> drills;   // indices into the loaded drills, in play order
  std::vector<std::int64_t> scores;  // score of each finished drill of the queue, in order
  std::size_t position = 0;          // index into drills of the drill being played
};

std::vector<Playlist> builtin_playlists();

// A name or drill name as it may stand in a playlist line: without carriage returns, line feeds,
// ';' and '=', trimmed. A '|' is kept (a name holding one is cut at it when read back).
std::string clean_playlist_text(std::string_view text);

// Reads the value of a `playlist=` line; none without a '|' or with an empty name. The name is
// cleaned, then read as at most kMaxPlayerTextChars characters (read_player_text); each drill name
// is read as drills.cfg reads drill names (read_drill_name).
std::optional<Playlist> parse_playlist_line(std::string_view text);
std::string format_playlist_line(const Playlist& playlist);

// Matches each drill name to the first loaded drill of that name ignoring ASCII case; names not
// loaded are skipped. None when no drill of the playlist is loaded.
std::optional<PlaylistQueue> resolve_playlist(const Playlist& playlist,
                                              std::span<const std::string> loaded_names);

}  // namespace kavix
