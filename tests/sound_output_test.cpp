// The audio thread against SDL's stand-in drivers. Each scene runs in a fresh child process
// (a death test in "threadsafe" style re-runs this program), since the driver is chosen once per
// process and the process-wide audio thread starts only once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sound/audio_thread.h"
#include "sound/hit_sounds.h"
#include "sound/sound_bank.h"
#include "sound/sound_controls.h"
#include "sound/voice_channel.h"
#include "sound/voice_mixer.h"
#include "wait_until.h"

using namespace kavix;
namespace fs = std::filesystem;

namespace {

// A capture file shared by the test and the child it starts: the child inherits the variable.
std::string capture_path(const char* name) {
  const std::string var = std::string("KAVIX_TEST_CAPTURE_") + name;
  if (const char* inherited = std::getenv(var.c_str())) return inherited;
  const std::string path = (fs::temp_directory_path() / ("kavix-" + std::string(name) + "-" +
                                                         std::to_string(getpid()) + ".raw"))
                               .string();
  setenv(var.c_str(), path.c_str(), 1);
  return path;
}

void use_disk_driver(const std::string& path) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
}

// Threads of this process; with a name, only those of that name.
int threads_named(const std::string& name = "") {
  int n = 0;
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string line;
    std::getline(comm, line);
    n += name.empty() || line == name;
  }
  return n;
}

bool audio_thread_present() { return threads_named("kavix-audio") > 0; }

// Frames the disk driver has written to the file at path.
std::uintmax_t frames_written(const std::string& path) {
  std::error_code ec;
  const auto bytes = fs::file_size(path, ec);
  return ec ? std::uintmax_t{0} : bytes / 4;
}

std::vector<std::int16_t> mix_alone(std::vector<Voice> batch, float volume);

// Child: three hits 80 ms apart, half a second of quiet, a new-best chime, through a channel of
// its own into the disk driver; then the thread is ended so the file is complete. The disk driver
// keeps its own pace, which falls behind the wall clock on a loaded machine, so the sounds are
// spaced by the frames it has written, never by sleeps. The exit code names a wait that failed.
[[noreturn]] void play_hits_and_chime(const std::string& path) {
  use_disk_driver(path);
  set_master_volume(0.8f);
  auto channel = std::make_unique<VoiceChannel>();
  std::thread audio([&channel] { audio_thread_main(*channel); });
  auto played = [&path](std::uintmax_t frames) {
    const std::uintmax_t until = frames_written(path) + frames;
    return kavix_test::wait_until([&] { return frames_written(path) >= until; });
  };
  if (!played(1)) std::_Exit(2);  // the device runs
  SoundCounters counters;
  for (std::uint32_t streak = 0; streak < 3; ++streak) {
    (void)channel->try_send(build_hit_sound(counters, streak, 0, true));
    if (!played(48000 * 80 / 1000)) std::_Exit(3);
  }
  if (!played(48000 / 2)) std::_Exit(4);
  // The chime, then the thread runs until the device has written all of it and 200 ms beyond.
  (void)channel->try_send(build_run_end_sound(true));
  if (!played(mix_alone(build_run_end_sound(true), 0.8f).size() + 48000 / 5)) std::_Exit(5);
  channel->close_senders();
  audio.join();
  std::_Exit(channel->receiver_closed() ? 0 : 1);  // no exit-time leak scan of SDL's unloaded driver
}

// Child: the process-wide sender stays unstarted while sound is off, then starts with the first
// sound once it is on.
[[noreturn]] void send_with_sound_off_then_on(const std::string& path) {
  use_disk_driver(path);
  set_sound_on(false);
  const int threads = threads_named();
  send_voices(std::vector<Voice>{ui_tick_voice()});
  play_hit_sound(0);
  play_run_end_sound(true);
  // A sender that started would have made its thread within these calls.
  if (threads_named() != threads || fs::exists(path)) std::_Exit(1);
  set_sound_on(true);
  play_hit_sound(0);
  std::_Exit(kavix_test::wait_until([&] { return fs::exists(path) && audio_thread_present(); }) ? 0 : 2);
}

// Child: no driver at all. The thread body returns at once and closes its channel; the
// process-wide sender drops every sound without waiting.
[[noreturn]] void play_without_a_device() {
  setenv("SDL_AUDIODRIVER", "kavix-no-such-driver", 1);
  auto channel = std::make_unique<VoiceChannel>();
  audio_thread_main(*channel);
  if (!channel->receiver_closed() || channel->try_send(std::vector<Voice>{ui_tick_voice()})) {
    std::_Exit(1);
  }
  start_audio_thread();
  for (std::uint32_t i = 0; i < 10000; ++i) play_hit_sound(i);
  play_run_end_sound(true);
  std::_Exit(audio_thread_present() ? 2 : 0);
}

std::vector<std::int16_t> read_samples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> s(bytes.size() / 2);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto lo = static_cast<unsigned char>(bytes[2 * i]);
    const auto hi = static_cast<unsigned char>(bytes[2 * i + 1]);
    s[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
  }
  return s;
}

// The left channel of an interleaved stream from frame `from` on.
std::vector<std::int16_t> left_channel(const std::vector<std::int16_t>& s, std::size_t from = 0) {
  std::vector<std::int16_t> out;
  for (std::size_t f = from; 2 * f < s.size(); ++f) out.push_back(s[2 * f]);
  return out;
}

// Where `captured` (from `from` on) plays `want` sample for sample, save for silence the device
// inserted where a buffer came late: the index in `want` of the first sample that differs, or
// want.size() when all of it was played.
std::size_t played_up_to(const std::vector<std::int16_t>& captured, std::size_t from,
                         const std::vector<std::int16_t>& want) {
  std::size_t j = 0;
  for (std::size_t i = from; i < captured.size() && j < want.size(); ++i) {
    if (captured[i] == want[j]) {
      ++j;
    } else if (captured[i] != 0) {
      return j;  // only silence may come between
    }
  }
  return j;
}

// The left channel the mixer makes of one batch, buffer by buffer, until its voices end.
std::vector<std::int16_t> mix_alone(std::vector<Voice> batch, float volume) {
  std::vector<Voice> active;
  take_batch(active, batch);
  std::vector<std::int16_t> stream;
  std::array<std::int16_t, kBufferSamples> buf;
  while (!active.empty()) {
    mix_output_buffer(active, sound_bank(), volume, buf);
    stream.insert(stream.end(), buf.begin(), buf.end());
  }
  return left_channel(stream);
}

std::size_t first_nonzero(const std::vector<std::int16_t>& s, std::size_t from = 0) {
  for (std::size_t i = from; i < s.size(); ++i) {
    if (s[i] != 0) return i;
  }
  return s.size();
}

}  // namespace

TEST(SoundOutput, CapturedHitsAndNewBestChime) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string path = capture_path("chime");
  EXPECT_EXIT(play_hits_and_chime(path), testing::ExitedWithCode(0), "");
  const auto stream = read_samples(path);
  fs::remove(path);
  ASSERT_GT(stream.size(), 2u * 48000u);

  // Every voice is centred and the soft limit holds.
  int top = 0;
  for (std::size_t f = 0; 2 * f + 1 < stream.size(); ++f) {
    ASSERT_EQ(stream[2 * f], stream[2 * f + 1]) << "frame " << f;
    top = std::max(top, std::abs(static_cast<int>(stream[2 * f])));
  }
  EXPECT_LE(top, 30000);

  // The hits, then at least 200 ms of silence, then the chime: the mixer's own mix of the batch,
  // sample for sample (the device may have played silence between buffers that came late), and so
  // its tail enters 6720 frames (140 ms) after the head. On a loaded machine a sleep between two
  // hits can also last 200 ms, so the chime is the sound after a quiet that plays the mix.
  const auto left = left_channel(stream);
  const std::size_t hits = first_nonzero(left);
  ASSERT_LT(hits, left.size());
  const auto whole = mix_alone(build_run_end_sound(true), 0.8f);
  const auto head = mix_alone({build_run_end_sound(true)[0]}, 0.8f);
  const std::size_t lead = first_nonzero(whole);
  const std::vector<std::int16_t> want(whole.begin() + static_cast<std::ptrdiff_t>(lead), whole.end());
  std::size_t quiet_from = hits;
  std::size_t chime = left.size();
  std::size_t best = 0;  // the most of the mix any sound after a quiet played
  for (std::size_t i = hits; i < left.size() && chime == left.size(); ++i) {
    if (left[i] == 0) continue;
    if (i - quiet_from >= 9600 && quiet_from > hits) {
      const std::size_t played = played_up_to(left, i, want);
      best = std::max(best, played);
      if (played == want.size()) chime = i;
    }
    quiet_from = i + 1;
  }
  ASSERT_LT(chime, left.size()) << "no chime after the hits that plays the mix; the closest played " << best
                                << " of its " << want.size() << " frames";
  const int hit_peak = *std::max_element(left.begin() + static_cast<std::ptrdiff_t>(hits),
                                         left.begin() + static_cast<std::ptrdiff_t>(chime));
  EXPECT_GT(hit_peak, 3000);
  std::size_t tail = 0;
  while (tail < head.size() && head[tail] == whole[tail]) ++tail;
  EXPECT_GE(tail, 6720u);
  EXPECT_LT(tail, 6720u + 48u);
}

TEST(SoundOutput, SoundOffStartsNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string path = capture_path("onoff");
  fs::remove(path);
  EXPECT_EXIT(send_with_sound_off_then_on(path), testing::ExitedWithCode(0), "");
  fs::remove(path);
}

TEST(SoundOutput, NoDeviceEndsQuietlyAndSoundsAreDropped) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(play_without_a_device(), testing::ExitedWithCode(0), "");
}
