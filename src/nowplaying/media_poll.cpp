/*
 * Picks one media player session and reads the current track from it. open_session_manager opens
 * the media bus, poll_track reads the players, and track_from_players chooses one with
 * choose_session and bounds its text and times. SessionManager::current carries the last playing
 * player between polls, so a session that is playing stays chosen while others also play.
 */
#include "nowplaying/media_poll.h"

#include <algorithm>
#include <cmath>

#include "base/text_filters.h"
#include "nowplaying/track_text.h"

namespace kavix {
namespace {

constexpr std::size_t kMaxTrackTextChars = 512;
constexpr std::size_t kMaxAppChars = 128;
constexpr std::size_t kMaxArtUrlBytes = 4096;

// 214,000,000 µs reads as 214.0 s.
double seconds_of(std::int64_t micros) { return static_cast<double>(micros) / 1'000'000.0; }

}  // namespace

std::optional<SessionManager> open_session_manager() {
  std::shared_ptr<MediaBus> bus = open_media_bus();
  if (!bus) return std::nullopt;
  // A new manager starts with no current player.
  return SessionManager{std::move(bus), {}};
}

// The preference order is the current player if it is playing, then the first playing player, then
// the current player in any state, then the first player. An empty current never matches.
std::optional<std::size_t> choose_session(std::span<const MediaPlayerState> players, std::string_view current) {
  const auto is_playing = [](const MediaPlayerState& p) { return p.playback == MediaPlayback::Playing; };
  const auto it_current = std::find_if(players.begin(), players.end(),
                                       [&](const MediaPlayerState& p) { return !current.empty() && p.bus_name == current; });
  if (it_current != players.end() && is_playing(*it_current)) return it_current - players.begin();
  if (const auto it = std::find_if(players.begin(), players.end(), is_playing); it != players.end())
    return it - players.begin();
  if (it_current != players.end()) return it_current - players.begin();
  if (!players.empty()) return 0;
  return std::nullopt;
}

std::optional<TrackInfo> track_from_players(std::span<const MediaPlayerState> players, std::string& current) {
  const std::optional<std::size_t> chosen = choose_session(players, current);
  if (!chosen) return std::nullopt;
  const MediaPlayerState& p = players[*chosen];
  // current changes only to a playing player, so a paused fallback does not become the sticky
  // choice.
  if (p.playback == MediaPlayback::Playing) current = p.bus_name;
  TrackInfo t;
  t.title = take_chars(p.title, kMaxTrackTextChars);
  // A chosen player without a title yields no track.
  if (t.title.empty()) return std::nullopt;
  t.artist = take_chars(p.artist, kMaxTrackTextChars);
  t.album = take_chars(p.album, kMaxTrackTextChars);
  t.source_app = take_chars(p.app, kMaxAppChars);
  // An overlong art URL is dropped whole, not cut.
  if (p.art_url.size() <= kMaxArtUrlBytes) t.art_url = p.art_url;
  t.playing = p.playback == MediaPlayback::Playing;
  // Negative times become 0, and the position is clamped to the duration only when the duration is
  // known.
  t.duration = std::fmax(seconds_of(p.length_us), 0.0);
  t.position = std::fmax(seconds_of(p.position_us), 0.0);
  if (t.duration > 0) t.position = std::fmin(t.position, t.duration);
  return t;
}

std::optional<TrackInfo> poll_track(SessionManager& manager, std::chrono::milliseconds call_timeout) {
  const std::vector<MediaPlayerState> players = read_media_players(*manager.bus, kMaxMediaPlayers, call_timeout);
  return track_from_players(players, manager.current);
}

std::string now_playing_key(const TrackInfo& track) {
  // The \x1f separator keeps artist "ab" with title "c" apart from artist "a" with title "bc";
  // lowering the case makes the key ignore case.
  return lower_case(track.artist) + "\x1f" + lower_case(track.title);
}

}  // namespace kavix
