// [SECTION] The switch and the start
// [SECTION] One poll: publishing a reading
// [SECTION] The worker and the lyrics workers
#include "nowplaying/now_playing_worker.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "nowplaying/cover_accent.h"
#include "nowplaying/cover_art.h"
#include "nowplaying/now_playing_shared.h"
#include "platform/threads.h"

namespace kavix {
namespace {

std::atomic<bool> g_on{false};                      // the switch; main thread writes, worker reads
std::atomic<bool> g_started{false};                 // set by the first switch-on, cleared by the stop
std::atomic<std::size_t> g_lyrics_running{0};       // lyrics workers alive

// The worker set_now_playing_enabled started; main thread only. Never destroyed, so a worker
// still running at exit is not waited for by the exit-time destructors.
std::jthread& worker_thread() {
  static std::jthread* const thread = new std::jthread();
  return *thread;
}

// What the worker does after publishing one reading.
struct PollDecision {
  bool changed = false;      // the track key changed with this reading
  bool fetch_cover = false;  // try the cover now (the try is already counted)
};

// Sleeps d, or less when stop is requested. False when it was.
bool pause_for(std::stop_token stop, std::chrono::milliseconds d) {
  std::mutex m;
  std::condition_variable_any cv;
  std::unique_lock lock(m);
  cv.wait_for(lock, stop, d, [] { return false; });
  return !stop.stop_requested();
}

// Sleeps one step, then further steps while the switch is off. False when stop was requested.
bool pause_between_polls(std::stop_token stop, std::chrono::milliseconds step) {
  if (!pause_for(stop, step)) return false;
  while (!now_playing_on())
    if (!pause_for(stop, step)) return false;
  return true;
}

// ---------------------------------------------------------------- [SECTION] One poll: publishing a reading

PollDecision publish_reading(NowPlayingShared& shared, const std::optional<TrackInfo>& track, std::uint64_t n) {
  PollDecision d;
  std::lock_guard lock(shared.lock);
  // Switched off since the reading was taken: the card must stay hidden.
  if (!now_playing_on()) return d;
  std::string key = track ? now_playing_key(*track) : std::string();
  if (key != shared.key) {
    shared.key = std::move(key);
    shared.lyrics = LyricsState{};
    shared.art_loaded = false;
    shared.art_attempts = 0;
    d.changed = true;
  }
  shared.track = track;
  shared.sampled_at = NowPlayingClock::now();
  if (track && !shared.art_loaded && shared.art_attempts < kMaxCoverAttempts && (d.changed || n % 2 == 1)) {
    d.fetch_cover = true;
    ++shared.art_attempts;
  }
  return d;
}

void store_cover(NowPlayingShared& shared, std::vector<std::uint8_t> picture) {
  const std::array<float, 3> accent = accent_from_art(picture);
  std::lock_guard lock(shared.lock);
  shared.art = std::move(picture);  // a picture the frame tick has not taken yet is dropped
  shared.accent = accent;
  shared.art_loaded = true;
  ++shared.art_generation;
}

// Starts a detached lyrics worker; false when no thread could be started.
bool start_lyrics_worker(LyricsJob job) {
  g_lyrics_running.fetch_add(1);
  try {
    std::thread([job = std::move(job)] {
      lyrics_thread_main(job);
      g_lyrics_running.fetch_sub(1);
    }).detach();
  } catch (const std::system_error&) {
    g_lyrics_running.fetch_sub(1);
    return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] The switch and the start

bool now_playing_on() { return g_on.load(std::memory_order_relaxed); }

void store_now_playing_switch(bool on) {
  g_on.store(on, std::memory_order_relaxed);
  if (on) return;
  NowPlayingShared& shared = now_playing_shared();
  std::lock_guard lock(shared.lock);
  shared.track.reset();
}

void set_now_playing_enabled(bool on) {
  store_now_playing_switch(on);
  if (!on || g_started.exchange(true)) return;
  try {
    worker_thread() = std::jthread([](std::stop_token stop) { now_playing_thread_main(stop); });
  } catch (const std::system_error&) {
    // No worker: now playing stays empty for this run.
  }
}

void stop_now_playing_worker() {
  std::jthread& worker = worker_thread();
  if (worker.joinable()) {
    worker.request_stop();
    worker.join();
  }
  g_started = false;
}

std::size_t lyrics_lookups_running() { return g_lyrics_running.load(); }

// ---------------------------------------------------------------- [SECTION] The worker and the lyrics workers

void now_playing_thread_main(std::stop_token stop, NowPlayingTiming timing) {
  name_current_thread("now-playing");
  std::optional<SessionManager> manager = open_session_manager();
  if (!manager) return;
  NowPlayingShared& shared = now_playing_shared();
  while (!now_playing_on())
    if (!pause_for(stop, timing.poll)) return;

  for (std::uint64_t n = 0;; ++n) {
    const std::optional<TrackInfo> track = poll_track(*manager, timing.media_call_timeout);
    const PollDecision d = publish_reading(shared, track, n);
    if (d.fetch_cover) {
      if (auto picture = fetch_album_art(track->art_url, static_cast<std::uint32_t>(kCoverArtSide), timing.cover_timeout_ms))
        store_cover(shared, std::move(*picture));
    }
    if (d.changed && track) {
      LyricsJob job{track->title, track->artist, track->album, now_playing_key(*track), track->duration,
                    timing.lyrics_timeout_ms};
      if (!start_lyrics_worker(std::move(job))) return;
    }
    if (!pause_between_polls(stop, timing.poll)) return;
  }
}

void lyrics_thread_main(const LyricsJob& job) {
  LyricsState state = fetch_lyrics(job.artist, job.title, job.album, job.duration, job.timeout_ms);
  NowPlayingShared& shared = now_playing_shared();
  std::lock_guard lock(shared.lock);
  if (shared.key == job.key) shared.lyrics = std::move(state);
}

}  // namespace kavix
