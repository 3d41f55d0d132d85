#include "playlist/playlist.h"

#include "base/ascii_case.h"
#include "base/text_filters.h"
#include "base/text_values.h"

namespace kavix {

std::vector<Playlist> builtin_playlists() {
  return {
      {"Daily warm-up", {"Voduderu", "Hub Flick", "Smooth Strafe", "Trio Switch", "Reflex Snap", "Head Tap"}},
      {"Valorant", {"Head Line", "Strafe Peek", "Counter-Strafe", "Micro Pop", "Peek React", "Tiny Flick"}},
      {"CS2", {"Head Line", "Counter-Strafe", "Jiggle Peek", "Long Range", "Pinpoint", "Peek React"}},
      {"Apex / Overwatch",
       {"Smooth Strafe", "Air Float", "Jumper", "Close Quarters", "Strafe Switch", "Spiral"}},
      {"Flick day", {"Wide Flick", "Long Flick", "Vertical Pop", "Corner Flicks", "Edge Taps"}},
      {"Tracking day", {"Smooth Strafe", "Micro Track", "Reactive Track", "Orbit", "Zigzag", "Bounce Track"}},
  };
}

std::string clean_playlist_text(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (const char c : text)
    if (c != '\r' && c != '\n' && c != ';' && c != '=') kept.push_back(c);
  return std::string(trim_text(kept));
}

std::optional<Playlist> parse_playlist_line(std::string_view text) {
  const std::size_t bar = text.find('|');
  if (bar == std::string_view::npos) return std::nullopt;
  // The name is cleaned and cut as a drill's name is; each listed drill is read as the drills file
  // reads drill names, so it still matches the loaded drill it was added as.
  Playlist p;
  p.name = read_player_text(clean_playlist_text(text.substr(0, bar)));
  if (p.name.empty()) return std::nullopt;
  for_each_part(text.substr(bar + 1), ';', [&](std::string_view piece) {
    if (p.drills.size() >= kMaxPlaylistDrills) return;
    std::string drill = read_drill_name(piece);
    if (!drill.empty()) p.drills.push_back(std::move(drill));
  });
  return p;
}

std::string format_playlist_line(const Playlist& playlist) {
  // The first '|' ends the name when the line is read back, so a name never writes one: a typed
  // "A|B" would otherwise come back as "A" with "B" glued to its first drill. A name that cleans
  // to nothing would make the reader drop the whole playlist, so it is written as "Playlist".
  std::string name;
  for (const char c : clean_playlist_text(playlist.name))
    if (c != '|') name.push_back(c);
  std::string out(trim_text(name));
  if (out.empty()) out = "Playlist";
  out.push_back('|');
  for (std::size_t i = 0; i < playlist.drills.size(); ++i) {
    if (i > 0) out.push_back(';');
    out += clean_playlist_text(playlist.drills[i]);
  }
  return out;
}

std::optional<PlaylistQueue> resolve_playlist(const Playlist& playlist,
                                              std::span<const std::string> loaded_names) {
  PlaylistQueue q;
  for (const std::string& want : playlist.drills) {
    for (std::size_t i = 0; i < loaded_names.size(); ++i) {
      if (equal_ignoring_ascii_case(loaded_names[i], want)) {
        q.drills.push_back(i);
        break;
      }
    }
  }
  if (q.drills.empty()) return std::nullopt;
  q.name = playlist.name;
  return q;
}

}  // namespace kavix
