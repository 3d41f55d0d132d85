#pragma once
// The lyrics of the current track as now playing holds them, from the lookup to the view.
//
//   kind          set by                       the view shows
//   Loading       the worker, at a track change "Looking up lyrics"
//   Synced        a lyrics worker               the line at the position
//   Plain         a lyrics worker               "No timed lyrics for this one"
//   Instrumental  a lyrics worker               "Instrumental"
//   NotFound      a lyrics worker               "No lyrics found"
#include <cstdint>
#include <string>
#include <vector>

namespace kavix {

enum class LyricsKind : std::uint8_t { Loading, Synced, Plain, Instrumental, NotFound };

struct LyricLine {
  std::string text;  // the words, tags removed, white space collapsed; may be empty
  double time = 0;   // seconds from the start of the track, finite, >= 0
};

struct LyricsState {
  LyricsKind kind = LyricsKind::Loading;
  std::vector<LyricLine> synced;   // Synced only: sorted by time, never empty
  std::vector<std::string> plain;  // Plain only: the lines of the text, as they were
};

}  // namespace kavix
