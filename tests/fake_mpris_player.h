#pragma once
// Test fixture: a media player of the test's own on the session bus (tests run under
// dbus-run-session). It owns org.mpris.MediaPlayer2.<name> and answers the MPRIS Player
// properties the program reads: PlaybackStatus, Metadata and Position. While it plays, the
// position runs on with the steady clock from where the test last put it.
//
//   FakeMprisPlayer player("kavixtest");
//   player.set_track({.title = "Song", .artist = "Band", .length_s = 200});
//   player.play_from(10.0);
#include <sdbus-c++/sdbus-c++.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kavix_test {

struct FakeTrack {
  std::string title;
  std::string artist;   // one name; empty sends no xesam:artist
  std::string album;    // empty sends no xesam:album
  std::string art_url;  // empty sends no mpris:artUrl
  double length_s = 0;  // 0 sends no mpris:length
};

class FakeMprisPlayer {
 public:
  explicit FakeMprisPlayer(const std::string& name)
      : connection_(sdbus::createSessionBusConnection("org.mpris.MediaPlayer2." + name)),
        object_(sdbus::createObject(*connection_, "/org/mpris/MediaPlayer2")) {
    const std::string player = "org.mpris.MediaPlayer2.Player";
    object_->registerProperty("PlaybackStatus").onInterface(player).withGetter([this] {
      std::lock_guard g(mutex_);
      return status_;
    });
    object_->registerProperty("Metadata").onInterface(player).withGetter([this] {
      ++readings_;
      std::this_thread::sleep_for(answer_delay_.load());  // a slow player: the reader waits inside its call
      return metadata();
    });
    object_->registerProperty("Position").onInterface(player).withGetter([this] {
      std::lock_guard g(mutex_);
      return static_cast<std::int64_t>(position_now() * 1e6);
    });
    object_->finishRegistration();
    connection_->enterEventLoopAsync();
  }
  ~FakeMprisPlayer() {
    connection_->leaveEventLoop();
    object_.reset();
  }
  FakeMprisPlayer(const FakeMprisPlayer&) = delete;
  FakeMprisPlayer& operator=(const FakeMprisPlayer&) = delete;

  void set_track(FakeTrack track) {
    std::lock_guard g(mutex_);
    track_ = std::move(track);
  }
  void play_from(double position_s) { set(position_s, "Playing"); }
  // How long the player takes to answer each reading (0 at first).
  void set_answer_delay(std::chrono::milliseconds delay) { answer_delay_ = delay; }
  // Readings of the track (its metadata) begun so far.
  int readings() const { return readings_.load(); }
  void pause_at(double position_s) { set(position_s, "Paused"); }

 private:
  using Clock = std::chrono::steady_clock;

  void set(double position_s, const char* status) {
    std::lock_guard g(mutex_);
    position_ = position_s;
    since_ = Clock::now();
    status_ = status;
  }
  double position_now() const {
    if (status_ != "Playing") return position_;
    return position_ + std::chrono::duration<double>(Clock::now() - since_).count();
  }
  std::map<std::string, sdbus::Variant> metadata() {
    std::lock_guard g(mutex_);
    std::map<std::string, sdbus::Variant> m;
    m["mpris:trackid"] = sdbus::Variant(sdbus::ObjectPath("/org/kavix/track/1"));
    m["xesam:title"] = sdbus::Variant(track_.title);
    if (!track_.artist.empty()) m["xesam:artist"] = sdbus::Variant(std::vector<std::string>{track_.artist});
    if (!track_.album.empty()) m["xesam:album"] = sdbus::Variant(track_.album);
    if (!track_.art_url.empty()) m["mpris:artUrl"] = sdbus::Variant(track_.art_url);
    if (track_.length_s > 0) m["mpris:length"] = sdbus::Variant(static_cast<std::int64_t>(track_.length_s * 1e6));
    return m;
  }

  std::unique_ptr<sdbus::IConnection> connection_;
  std::unique_ptr<sdbus::IObject> object_;
  std::mutex mutex_;
  FakeTrack track_;
  std::string status_ = "Stopped";
  double position_ = 0;
  Clock::time_point since_ = Clock::now();
  std::atomic<std::chrono::milliseconds> answer_delay_{std::chrono::milliseconds(0)};
  std::atomic<int> readings_{0};
};

}  // namespace kavix_test
