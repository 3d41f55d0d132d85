// The now-playing view from a record of the test's own: position carried forward, the current
// lyric line and its neighbours, status texts, the strip's line, and the time texts. Also the
// choice of player and the track key, which decide what the view is about.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "nowplaying/media_poll.h"
#include "nowplaying/now_playing_view.h"

namespace kavix {
namespace {

using namespace std::chrono_literals;

// A default time point: every record is stamped with it, so each view's offset from it is the time
// since the reading.
const NowPlayingClock::time_point kT0{};

// Fills the shared record with a fixed title and artist, stamped at kT0, so a test only chooses
// position, duration and whether it plays.
void store_track(NowPlayingShared& shared, double position, double duration, bool playing) {
  TrackInfo t;
  t.title = "Song";
  t.artist = "Band";
  t.position = position;
  t.duration = duration;
  t.playing = playing;
  shared.track = t;
  shared.sampled_at = kT0;
}

// The position runs on by the time since the reading only while playing, capped at a positive
// duration; the fraction is position over duration, 0 without one. Example: 50 s plus 250 ms is
// 50.25, over 100 gives 0.5025; 100 plus 0.75 would be 100.75, capped to 100.5, fraction 1.
TEST(NowPlayingView, PositionCarriedForward) {
  struct Case {
    const char* name;
    double position, duration;
    bool playing;
    std::chrono::milliseconds since;
    double want_position;
    float want_fraction;
  };
  const Case cases[] = {
      {"playing, capped at the end", 100, 100.5, true, 750ms, 100.5, 1.0f},
      {"playing, mid-track", 50, 100, true, 250ms, 50.25, 0.5025f},
      {"paused is not carried", 50, 100, false, 5000ms, 50, 0.5f},
      {"no duration grows without limit", 1000, 0, true, 2000ms, 1002, 0.0f},
  };
  for (const Case& c : cases) {
    NowPlayingShared shared;
    store_track(shared, c.position, c.duration, c.playing);
    const auto v = now_playing_view_of(shared, kT0 + c.since);
    ASSERT_TRUE(v) << c.name;
    EXPECT_DOUBLE_EQ(v->position, c.want_position) << c.name;
    EXPECT_FLOAT_EQ(v->fraction, c.want_fraction) << c.name;
    EXPECT_EQ(v->playing, c.playing) << c.name;
  }
  NowPlayingShared shared;
  store_track(shared, 10, 100, true);
  EXPECT_DOUBLE_EQ(now_playing_view_of(shared, kT0 - 1s)->position, 10);  // a clock reading earlier counts 0
}

// An empty record gives no view at all, and the strip shows nothing for no view.
TEST(NowPlayingView, NoTrackNoView) {
  NowPlayingShared shared;
  EXPECT_FALSE(now_playing_view_of(shared, kT0));
  EXPECT_EQ(lyric_line_for_strip(std::nullopt), "");
}

// The current line is the last whose time is at or before the position, so an empty line can be
// current (has_line false). The neighbours skip empty lines: at 15 the current is "three", the one
// before it "one" (past the empty one at 10), and the second after it "six" (past the empty one at
// 25).
TEST(NowPlayingView, SyncedLines) {
  const std::vector<LyricLine> lines = {{"one", 5}, {"", 10}, {"three", 15}, {"four", 20}, {"", 25}, {"six", 30}};
  struct Case {
    double position;
    std::optional<std::size_t> index;
    const char *line, *prev, *next, *next2;
    bool has_line;
  };
  const Case cases[] = {
      {3, std::nullopt, "", "", "one", "three", false},
      {5, 0, "one", "", "three", "four", true},  // a line whose time equals the position is current
      {12, 1, "", "one", "three", "four", false},
      {15, 2, "three", "one", "four", "six", true},
      {26, 4, "", "four", "six", "", false},
      {99, 5, "six", "four", "", "", true},
  };
  for (const Case& c : cases) {
    NowPlayingShared shared;
    // Paused with no duration, so the view's position is exactly the case's position.
    store_track(shared, c.position, 0, false);
    shared.lyrics.kind = LyricsKind::Synced;
    shared.lyrics.synced = lines;
    const auto v = now_playing_view_of(shared, kT0);
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->synced);
    EXPECT_EQ(v->line_index, c.index) << c.position;
    EXPECT_EQ(v->line, c.line) << c.position;
    EXPECT_EQ(v->prev_line, c.prev) << c.position;
    EXPECT_EQ(v->next_line, c.next) << c.position;
    EXPECT_EQ(v->next_line2, c.next2) << c.position;
    EXPECT_EQ(v->has_line, c.has_line) << c.position;
  }
}

// A record without synced lines shows its status text as the line, with no index and no
// neighbours; the strip takes only a real lyric line.
TEST(NowPlayingView, StatusTextsAndTheStripLine) {
  struct Case {
    LyricsKind kind;
    const char* line;
  };
  const Case cases[] = {
      {LyricsKind::Loading, "Looking up lyrics"},
      {LyricsKind::Plain, "No timed lyrics for this one"},
      {LyricsKind::Instrumental, "Instrumental"},
      {LyricsKind::NotFound, "No lyrics found"},
  };
  for (const Case& c : cases) {
    NowPlayingShared shared;
    store_track(shared, 10, 100, true);
    shared.lyrics.kind = c.kind;
    const auto v = now_playing_view_of(shared, kT0);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->line, c.line);
    EXPECT_FALSE(v->synced);
    EXPECT_FALSE(v->has_line);
    EXPECT_FALSE(v->line_index);
    EXPECT_EQ(v->prev_line + v->next_line + v->next_line2, "");
    EXPECT_EQ(lyric_line_for_strip(v), "") << "a status text is no lyric line";
  }

  NowPlayingShared shared;
  store_track(shared, 6, 100, true);
  shared.lyrics.kind = LyricsKind::Synced;
  shared.lyrics.synced = {{"hello", 5}};
  EXPECT_EQ(lyric_line_for_strip(now_playing_view_of(shared, kT0)), "hello");
  // The same record, now paused, still has its line, but the strip shows it only while playing.
  shared.track->playing = false;
  EXPECT_EQ(lyric_line_for_strip(now_playing_view_of(shared, kT0)), "") << "paused: the strip empties";
}

// The seconds are truncated, not rounded (65.9 gives 1:05, 59.999 gives 0:59), minutes never roll
// into hours (3600 gives 60:00), negatives and NaN give 0:00, and a huge value still gives a text.
TEST(NowPlayingView, TrackTimes) {
  struct Case {
    double seconds;
    const char* text;
  };
  const Case cases[] = {{0, "0:00"},      {65.9, "1:05"},   {3600, "60:00"},   {-3, "0:00"},
                        {59.999, "0:59"}, {std::nan(""), "0:00"},    {1e30, "307445734561825860:15"}};
  for (const Case& c : cases) EXPECT_EQ(format_track_time(c.seconds), c.text) << c.seconds;
}

// Builds a player whose bus name is the MPRIS prefix plus the given name, and whose app is that
// name.
MediaPlayerState player(const char* name, MediaPlayback playback, const char* title = "T") {
  MediaPlayerState p;
  p.bus_name = std::string("org.mpris.MediaPlayer2.") + name;
  p.app = name;
  p.playback = playback;
  p.title = title;
  return p;
}

// A playing current player is kept; otherwise the first playing one wins; with none playing the
// current one stays if it is still listed, else the first; no players gives no choice.
TEST(NowPlayingSession, ChoiceOfPlayer) {
  using enum MediaPlayback;
  struct Case {
    const char* name;
    std::vector<MediaPlayerState> players;
    const char* current;
    std::optional<std::size_t> chosen;
  };
  const Case cases[] = {
      {"current paused, another playing", {player("a", Paused), player("b", Playing)}, "org.mpris.MediaPlayer2.a", 1},
      {"neither playing: the current", {player("a", Paused), player("b", Paused)}, "org.mpris.MediaPlayer2.b", 1},
      {"current playing beats an earlier playing", {player("a", Playing), player("b", Playing)},
       "org.mpris.MediaPlayer2.b", 1},
      {"no current: the first playing", {player("a", Stopped), player("b", Playing)}, "", 1},
      {"current gone, none playing: the first", {player("a", Paused), player("b", Unknown)}, "org.mpris.MediaPlayer2.z",
       0},
      {"nobody", {}, "org.mpris.MediaPlayer2.a", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(choose_session(c.players, c.current), c.chosen) << c.name;
}

// The reading's microseconds become seconds, and the chosen player's bus name is written back into
// current.
TEST(NowPlayingSession, ReadingBecomesATrack) {
  std::string current;
  std::vector<MediaPlayerState> players = {player("a", MediaPlayback::Paused), player("b", MediaPlayback::Playing, "Song")};
  players[1].length_us = 200'000'000;
  players[1].position_us = 250'000'000;  // past the end: capped
  // 600 ASCII bytes and then a two-byte letter: the bound of 512 falls among the x's.
  players[1].title = std::string(600, 'x') + "\xc3\xa9";
  auto track = track_from_players(players, current);
  ASSERT_TRUE(track);
  EXPECT_EQ(current, "org.mpris.MediaPlayer2.b") << "the player seen playing becomes current";
  EXPECT_EQ(track->title.size(), 512u) << "titles are bounded";
  EXPECT_DOUBLE_EQ(track->duration, 200);
  EXPECT_DOUBLE_EQ(track->position, 200);
  EXPECT_TRUE(track->playing);

  // With neither player playing, the rule keeps the current one.
  players[1].playback = MediaPlayback::Paused;  // b pauses: it stays current
  EXPECT_EQ(track_from_players(players, current)->source_app, "b");

  players[1].title = "";  // an empty title is no track
  EXPECT_FALSE(track_from_players(players, current));
}

// The key is the lowercased artist, a 0x1f separator, then the lowercased title; letters outside
// ASCII are lowercased too.
TEST(NowPlayingSession, TrackKey) {
  TrackInfo t;
  t.artist = "AB";
  t.title = "Cd";
  EXPECT_EQ(now_playing_key(t), "ab\x1f" "cd");
  t.artist = "ÉLAN";
  t.title = "ΣΟΦΙΑ";
  EXPECT_EQ(now_playing_key(t), "élan\x1f" "σοφια");
}

}  // namespace
}  // namespace kavix
