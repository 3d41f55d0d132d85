// The now-playing worker end to end, under the test runner's private session bus: a fake MPRIS
// player of the test's own and a loopback lyrics stub. The worker reports the track and its
// cover, the position runs on, the lyric line follows the position, a track change goes back to
// "Looking up lyrics", switching off hides the card at once, and without a bus or a player it
// stays quiet.
#include <dirent.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "cover_images.h"
#include "fake_mpris_player.h"
#include "https_server.h"
#include "private_session_bus.h"
#include "wait_until.h"
#include "nowplaying/cover_art.h"
#include "nowplaying/now_playing_shared.h"
#include "nowplaying/now_playing_view.h"
#include "nowplaying/now_playing_worker.h"
#include "platform/media_session.h"

namespace kavix {
namespace {

using namespace std::chrono_literals;
using kavix_test::FakeMprisPlayer;
using kavix_test::FakeTrack;
using kavix_test::wait_until;

// A quick poll, and room for every host to answer: the bus calls wait out a held player, and a
// loaded machine must not turn a slow answer into a missing track or missing lyrics.
const NowPlayingTiming kFast{.poll = 50ms,
                             .media_call_timeout = std::chrono::milliseconds(kavix_test::kAnsweringHostTimeoutMs),
                             .cover_timeout_ms = kavix_test::kAnsweringHostTimeoutMs,
                             .lyrics_timeout_ms = kavix_test::kAnsweringHostTimeoutMs};

void reset_shared() {
  NowPlayingShared& s = now_playing_shared();
  std::lock_guard lock(s.lock);
  s.lyrics = {};
  s.key.clear();
  s.art.reset();
  s.track.reset();
  s.sampled_at.reset();
  s.accent = {0, 0, 0};
  s.art_generation = 0;
  s.art_attempts = 0;
  s.art_loaded = false;
}

std::uint32_t art_attempts() {
  NowPlayingShared& s = now_playing_shared();
  std::lock_guard lock(s.lock);
  return s.art_attempts;
}

// When the worker last stored a reading; none before the first.
std::optional<NowPlayingClock::time_point> sampled_at() {
  NowPlayingShared& s = now_playing_shared();
  std::lock_guard lock(s.lock);
  return s.sampled_at;
}

// Waits until the worker has stored n more readings (each one stamps the record anew).
bool readings_stored(int n) {
  for (int i = 0; i < n; ++i) {
    const auto before = sampled_at();
    if (!wait_until([&] { return sampled_at() != before; })) return false;
  }
  return true;
}

// The lyrics service stub: /api/get answers by track name; a closed gate holds answers back until
// it opens.
struct LyricsService {
  std::mutex mutex;
  std::condition_variable gate_opened;
  bool gate_open = true;  // under mutex
  std::map<std::string, std::string> synced_by_title;
  std::atomic<int> gets{0};
  kavix_test::LoopbackHttps server;  // last: stopped first, before anything its handlers touch

  void set_gate(bool open) {
    {
      std::lock_guard g(mutex);
      gate_open = open;
    }
    gate_opened.notify_all();
  }

  LyricsService() {
    server.http().Get("/api/get", [this](const httplib::Request& q, httplib::Response& r) {
      ++gets;
      std::unique_lock g(mutex);
      gate_opened.wait(g, [this] { return gate_open; });
      const auto it = synced_by_title.find(q.get_param_value("track_name"));
      if (it == synced_by_title.end()) {
        r.status = 404;
        return;
      }
      r.set_content(nlohmann::json{{"syncedLyrics", it->second}}.dump(), "application/json");
    });
    server.http().Get("/api/search", [](const httplib::Request&, httplib::Response& r) {
      r.set_content("[]", "application/json");
    });
    server.start();
    setenv("KAVIX_LYRICS_BASE", server.base().c_str(), 1);
    setenv("KAVIX_LYRICS_MIRROR", kavix_test::closed_loopback_base().c_str(), 1);
  }
  ~LyricsService() {
    set_gate(true);
    unsetenv("KAVIX_LYRICS_BASE");
    unsetenv("KAVIX_LYRICS_MIRROR");
  }
};

// Runs the worker body on a thread of the test's own, on a bus of its own, stopped and joined at
// the end, after which the test waits for its lyrics workers to finish.
class NowPlayingWorker : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bus_.address().empty());
    reset_shared();
  }
  void TearDown() override {
    store_now_playing_switch(false);
    if (worker_.joinable()) {
      worker_.request_stop();
      worker_.join();
    }
    EXPECT_TRUE(wait_until([] { return lyrics_lookups_running() == 0; }));
  }
  void start_worker() {
    store_now_playing_switch(true);
    worker_ = std::jthread(now_playing_thread_main, kFast);
  }
  static std::optional<NowPlayingView> view() { return now_playing_view(); }

  kavix_test::PrivateSessionBus bus_;
  LyricsService lyrics_;
  std::jthread worker_;
};

TEST(NowPlayingBus, ReadsAFakePlayer) {
  kavix_test::PrivateSessionBus private_bus;
  FakeMprisPlayer player("kavixbus.instance7");
  player.set_track({.title = "Song", .artist = "Band", .album = "Album", .art_url = "file:///x.png", .length_s = 200});
  player.pause_at(12.25);
  const auto bus = open_media_bus();
  ASSERT_TRUE(bus);
  const auto players = read_media_players(*bus, 16, kFast.media_call_timeout);
  const auto it = std::find_if(players.begin(), players.end(),
                               [](const MediaPlayerState& p) { return p.app == "kavixbus"; });
  ASSERT_NE(it, players.end());
  EXPECT_EQ(it->bus_name, "org.mpris.MediaPlayer2.kavixbus.instance7");
  EXPECT_EQ(it->playback, MediaPlayback::Paused);
  EXPECT_EQ(it->title, "Song");
  EXPECT_EQ(it->artist, "Band");
  EXPECT_EQ(it->album, "Album");
  EXPECT_EQ(it->art_url, "file:///x.png");
  EXPECT_EQ(it->length_us, 200'000'000);
  EXPECT_EQ(it->position_us, 12'250'000);
}

TEST_F(NowPlayingWorker, TrackPositionLyricsCoverAndTrackChange) {
  kavix_test::TempFolder dir;
  const auto cover = dir.write("cover.png", kavix_test::solid_png(40, 30, {0, 0, 200, 255}));
  lyrics_.synced_by_title["First"] = "[00:10.00]ten\n[00:11.00]eleven\n[00:12.00]twelve";
  lyrics_.synced_by_title["Second"] = "[00:00.00]zero\n[00:00.40]point four";
  FakeMprisPlayer player("kavixtest");
  player.set_track({.title = "First", .artist = "Band", .album = "Album", .art_url = "file://" + cover.string(),
                    .length_s = 200});
  player.pause_at(9.5);
  start_worker();

  // The track, then its lyrics.
  ASSERT_TRUE(wait_until([] { return view() && view()->synced; }));
  auto v = view();
  EXPECT_EQ(v->title, "First");
  EXPECT_EQ(v->artist, "Band");
  EXPECT_EQ(v->album, "Album");
  EXPECT_EQ(v->source_app, "kavixtest");
  EXPECT_DOUBLE_EQ(v->duration, 200);
  EXPECT_NEAR(v->position, 9.5, 1e-6);
  EXPECT_FALSE(v->playing);
  EXPECT_EQ(v->line, "");
  EXPECT_EQ(v->next_line, "ten");

  // The cover: stored once, waiting for the frame tick, with its accent.
  ASSERT_TRUE(wait_until([] { return view()->art_loaded; }));
  v = view();
  EXPECT_EQ(v->art_generation, 1u);
  EXPECT_EQ(v->accent, (std::array<float, 3>{0, 0, 1})) << "blue 200, boosted and clamped";
  const auto art = take_cover_art();
  ASSERT_TRUE(art);
  EXPECT_EQ(art->size(), kCoverArtBytes);
  EXPECT_FALSE(take_cover_art()) << "taken once";

  // Paused at given positions, the line is the one whose time has come.
  const std::pair<double, const char*> steps[] = {{10.2, "ten"}, {11.5, "eleven"}, {11.0, "eleven"}, {12.0, "twelve"}};
  for (const auto& [position, line] : steps) {
    player.pause_at(position);
    EXPECT_TRUE(wait_until([&] { return view()->line == line; })) << position;
  }
  EXPECT_EQ(view()->prev_line, "eleven");

  // Playing, the position runs on with the clock between readings and between frames: with the
  // worker held inside its next reading, one record seen 0.3 s apart.
  player.play_from(50);
  ASSERT_TRUE(wait_until([] { return view()->playing; }));
  player.hold_reads(true);
  ASSERT_TRUE(wait_until([&] { return player.reads_held() == 1; }));
  const auto t1 = NowPlayingClock::now();
  const auto v1 = now_playing_view_of(now_playing_shared(), t1);
  const auto v2 = now_playing_view_of(now_playing_shared(), t1 + 300ms);
  player.hold_reads(false);
  EXPECT_GE(v1->position, 50);
  EXPECT_NEAR(v2->position - v1->position, 0.3, 1e-9) << "the position runs with the clock";
  EXPECT_FLOAT_EQ(v2->fraction, static_cast<float>(v2->position / 200));

  // A new track: back to "Looking up lyrics" until its answer comes.
  lyrics_.set_gate(false);
  player.set_track({.title = "Second", .artist = "Band", .length_s = 100});
  player.play_from(0);
  ASSERT_TRUE(wait_until([] { return view()->title == "Second"; }));
  v = view();
  EXPECT_EQ(v->line, "Looking up lyrics");
  EXPECT_FALSE(v->synced);
  EXPECT_FALSE(v->art_loaded) << "no cover for this track yet";
  EXPECT_EQ(v->art_generation, 1u) << "the last cover stays until a new one comes";
  lyrics_.set_gate(true);

  // Playing through the lines: whatever frame we look at, the line is the one for its position.
  bool saw_zero = false;
  bool saw_later = false;
  ASSERT_TRUE(wait_until([&] {
    const auto w = view();
    if (!w->synced) return false;
    EXPECT_EQ(w->line, w->position >= 0.4 ? "point four" : "zero") << w->position;
    saw_zero = saw_zero || w->line == "zero";
    saw_later = saw_later || w->line == "point four";
    return saw_later;
  }));
  EXPECT_TRUE(saw_zero || view()->position >= 0.4);
  EXPECT_EQ(lyrics_.gets.load(), 2) << "one lookup per track";
}

TEST_F(NowPlayingWorker, SwitchingOffHidesAtOnce) {
  lyrics_.synced_by_title["Song"] = "[00:00.00]la";
  FakeMprisPlayer player("kavixtest");
  player.set_track({.title = "Song", .artist = "Band", .length_s = 100});
  player.play_from(1);
  start_worker();
  ASSERT_TRUE(wait_until([] { return view() && view()->synced; }));

  // Switched off while the worker is inside a reading: hidden at once, and that reading is not
  // published. The worker, stopped and joined, has handled that reading whole; a new one then
  // takes up the same record.
  player.hold_reads(true);
  ASSERT_TRUE(wait_until([&] { return player.reads_held() == 1; }));
  store_now_playing_switch(false);
  EXPECT_FALSE(view()) << "hidden in the same frame";
  player.hold_reads(false);
  worker_.request_stop();
  worker_.join();
  EXPECT_FALSE(view()) << "the reading taken before the switch went off was published";

  start_worker();
  ASSERT_TRUE(wait_until([] { return view().has_value(); }));
  EXPECT_TRUE(view()->synced) << "the same track keeps its lyrics";
  EXPECT_EQ(lyrics_.gets.load(), 1) << "without a new lookup";
}

TEST_F(NowPlayingWorker, CoverTriedEightTimesThenNoMore) {
  FakeMprisPlayer player("kavixtest");
  player.set_track({.title = "Song", .artist = "Band", .art_url = "file:///nonexistent/cover.png"});
  player.play_from(0);
  start_worker();
  ASSERT_TRUE(wait_until([] { return art_attempts() == kMaxCoverAttempts; }));
  ASSERT_TRUE(readings_stored(6));
  EXPECT_EQ(art_attempts(), kMaxCoverAttempts);
  EXPECT_FALSE(view()->art_loaded);
}

TEST_F(NowPlayingWorker, NoPlayerNoCard) {
  start_worker();
  ASSERT_TRUE(readings_stored(6));
  EXPECT_FALSE(view());
  EXPECT_EQ(lyrics_.gets.load(), 0);
  EXPECT_TRUE(worker_.joinable());
}

TEST_F(NowPlayingWorker, LateLyricsStoreNothing) {
  lyrics_.synced_by_title["Old"] = "[00:01]old words";
  {
    NowPlayingShared& s = now_playing_shared();
    std::lock_guard lock(s.lock);
    s.key = "band\x1fnew";
  }
  lyrics_thread_main({.title = "Old", .artist = "Band", .key = "band\x1fold"});
  {
    NowPlayingShared& s = now_playing_shared();
    std::lock_guard lock(s.lock);
    EXPECT_EQ(s.lyrics.kind, LyricsKind::Loading);
    s.key = "band\x1fold";
  }
  lyrics_thread_main({.title = "Old", .artist = "Band", .key = "band\x1fold"});
  NowPlayingShared& s = now_playing_shared();
  std::lock_guard lock(s.lock);
  EXPECT_EQ(s.lyrics.kind, LyricsKind::Synced);
}

TEST(NowPlayingNoBus, WorkerEndsQuietly) {
  reset_shared();
  const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string saved = old ? old : "";
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kavix-bus", 1);
  store_now_playing_switch(true);
  std::atomic<bool> ended{false};
  std::jthread worker([&](std::stop_token stop) {
    now_playing_thread_main(stop, kFast);
    ended = true;
  });
  EXPECT_TRUE(wait_until([&] { return ended.load(); }));
  EXPECT_FALSE(now_playing_view());
  store_now_playing_switch(false);
  if (old) setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
  else unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// Threads of this process; with a name, only those of that name.
int threads_named(const std::string& name = "") {
  int n = 0;
  DIR* dir = opendir("/proc/self/task");
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
    std::string line;
    std::getline(comm, line);
    n += name.empty() || line == name;
  }
  closedir(dir);
  return n;
}

// In a child process, so the count of threads is this test's alone. The child's exit code names
// the first step that failed.
TEST(NowPlayingSwitch, TwoSwitchOnsStartOneWorkerWhichTheStopEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const int threads = threads_named();
        set_now_playing_enabled(true);
        set_now_playing_enabled(true);
        if (threads_named() != threads + 1 || !now_playing_on()) std::_Exit(1);  // one thread, started at once
        if (!wait_until([] { return threads_named("now-playing") == 1; })) std::_Exit(2);
        stop_now_playing_worker();
        if (!wait_until([&] { return threads_named() == threads; })) std::_Exit(3);
        if (!now_playing_on()) std::_Exit(4);  // the stop leaves the switch alone
        set_now_playing_enabled(true);  // a switch-on after the stop starts a new worker
        if (!wait_until([] { return threads_named("now-playing") == 1; })) std::_Exit(5);
        stop_now_playing_worker();
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kavix
