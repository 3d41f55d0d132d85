/*
 * Builds NowPlayingView snapshots from the shared record. now_playing_view_of copies the latest
 * reading under the record's lock and, while the track plays, carries its position forward by the
 * time since sampled_at, capped at the duration. It then either places the synced lyric lines
 * around that position or puts a status text in `line`. The strip and the cards read only the
 * returned copy, so none of them holds the lock while drawing.
 */
#include "nowplaying/now_playing_view.h"

#include <algorithm>
#include <cmath>

#include "base/number_text.h"
#include "base/numbers.h"

namespace kavix {
namespace {

// The first line at or after `from` whose text is not empty; lines.size() when none.
std::size_t next_non_empty(const std::vector<LyricLine>& lines, std::size_t from) {
  while (from < lines.size() && lines[from].text.empty()) ++from;
  return from;
}

std::string text_at(const std::vector<LyricLine>& lines, std::size_t i) {
  return i < lines.size() ? lines[i].text : std::string();
}

}  // namespace

const char* lyrics_status_text(LyricsKind kind) {
  switch (kind) {
    case LyricsKind::Loading: return "Looking up lyrics";
    case LyricsKind::Plain: return "No timed lyrics for this one";
    case LyricsKind::Instrumental: return "Instrumental";
    case LyricsKind::NotFound: return "No lyrics found";
    case LyricsKind::Synced: return "";
  }
  return "";
}

void place_synced_lines(const std::vector<LyricLine>& lines, double position, NowPlayingView& view) {
  view.synced = true;
  // Lines are taken as sorted by time. partition_point finds the first line later than the
  // position, so n counts the lines already reached. Example: times 0, 5 and 9 at position 6 give
  // n = 2, which makes index 1 the current line.
  const auto after = std::partition_point(lines.begin(), lines.end(),
                                          [position](const LyricLine& l) { return l.time <= position; });
  const auto n = static_cast<std::size_t>(after - lines.begin());
  std::size_t next = 0;
  if (n > 0) {
    view.line_index = n - 1;
    view.line = lines[n - 1].text;
    view.has_line = !view.line.empty();
    // Walks back from the line before the current one. The `i-- > 0` form stops after index 0
    // without wrapping the unsigned index.
    for (std::size_t i = n - 1; i-- > 0;) {
      if (!lines[i].text.empty()) {
        view.prev_line = lines[i].text;
        break;
      }
    }
    next = next_non_empty(lines, n);
  } else {
    next = next_non_empty(lines, 0);
  }
  view.next_line = text_at(lines, next);
  // next_line2 is looked up only when next_line exists; otherwise both stay empty.
  if (next < lines.size()) view.next_line2 = text_at(lines, next_non_empty(lines, next + 1));
}

std::optional<NowPlayingView> now_playing_view_of(NowPlayingShared& shared, NowPlayingClock::time_point now) {
  std::lock_guard lock(shared.lock);
  if (!shared.track) return std::nullopt;
  const TrackInfo& t = *shared.track;
  double elapsed = 0;
  // A sampled_at that is not before now adds no elapsed time, so the shown position never falls
  // below the stored reading.
  if (shared.sampled_at && now > *shared.sampled_at)
    elapsed = std::chrono::duration<double>(now - *shared.sampled_at).count();

  NowPlayingView v;
  v.position = t.position + (t.playing ? elapsed : 0.0);
  if (t.duration > 0) v.position = std::fmin(v.position, t.duration);
  v.duration = t.duration;
  // Example: position 30 of duration 120 gives a fraction of 0.25. The clamp keeps a negative
  // position reported by a player at 0.
  v.fraction = t.duration > 0 ? static_cast<float>(std::clamp(v.position / t.duration, 0.0, 1.0)) : 0.0f;
  v.title = t.title;
  v.artist = t.artist;
  v.album = t.album;
  v.source_app = t.source_app;
  v.accent = shared.accent;
  v.art_generation = shared.art_generation;
  v.art_loaded = shared.art_loaded;
  v.playing = t.playing;
  if (shared.lyrics.kind == LyricsKind::Synced) place_synced_lines(shared.lyrics.synced, v.position, v);
  else v.line = lyrics_status_text(shared.lyrics.kind);
  return v;
}

std::optional<NowPlayingView> now_playing_view() {
  return now_playing_view_of(now_playing_shared(), NowPlayingClock::now());
}

std::string lyric_line_for_strip(const std::optional<NowPlayingView>& view) {
  if (!view || !view->playing || !view->has_line) return {};
  return view->line;
}

std::string format_track_time(double seconds) {
  // Negative values and NaN both fail `seconds > 0` and count as 0. Example: 125 seconds gives
  // "2:05".
  const std::uint64_t s = saturate_cast<std::uint64_t>(seconds > 0 ? seconds : 0.0);
  std::string out;
  append_int(out, s / 60);
  out += ':';
  const std::uint64_t rest = s % 60;
  if (rest < 10) out += '0';
  append_int(out, rest);
  return out;
}

}  // namespace kavix
