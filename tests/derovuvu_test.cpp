#include <gtest/gtest.h>

#include <dirent.h>
#include <sched.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "input/derovuvu.h"
#include "input/input_merge.h"
#include "private_xvfb.h"
#include "wait_until.h"

using namespace kavix;
using namespace std::chrono_literals;

namespace {

DerovuvuEvent motion(std::int32_t dx, std::int32_t dy) {
  return {.instant = {}, .kind = DerovuvuKind::Motion, .button = 0, .dx = dx, .dy = dy};
}

DerovuvuEvent press(std::uint8_t button) {
  return {.instant = {}, .kind = DerovuvuKind::Press, .button = button, .dx = 0, .dy = 0};
}

// "m<dx>,<dy>" for motion, "b<button>" for a press, space-separated.
std::string describe(const std::vector<DerovuvuEvent>& events) {
  std::string out;
  for (const DerovuvuEvent& e : events) {
    if (!out.empty()) out += ' ';
    if (e.kind == DerovuvuKind::Motion) {
      out += 'm';
      out += std::to_string(e.dx);
      out += ',';
      out += std::to_string(e.dy);
    } else {
      out += 'b';
      out += std::to_string(e.button);
    }
  }
  return out;
}

// Every event lies in [from, to], in handling order.
void expect_in_time_order(const std::vector<DerovuvuEvent>& events, Instant from, Instant to) {
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_GE(events[i].instant, from) << i;
    EXPECT_LE(events[i].instant, to) << i;
    if (i > 0) {
      EXPECT_GE(events[i].instant, events[i - 1].instant) << i;
    }
  }
}

// The kernel ids of this process's threads that carry `name`.
std::vector<pid_t> threads_named(const std::string& name) {
  std::vector<pid_t> found;
  DIR* dir = opendir("/proc/self/task");
  if (!dir) return found;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
    std::string text;
    std::getline(comm, text);
    if (text == name) found.push_back(static_cast<pid_t>(std::stol(entry->d_name)));
  }
  closedir(dir);
  return found;
}

}  // namespace

TEST(DerovuvuQueue, QueuesOnlyWhileRecording) {
  DerovuvuQueue q;
  std::vector<DerovuvuEvent> drained;

  push_derovuvu_event(motion(1, 1), q);  // recording is off at start
  drain_derovuvu_events(drained, q);
  EXPECT_EQ(describe(drained), "");

  set_derovuvu_recording(true, q);
  const Instant before = Clock::now();
  push_derovuvu_event(motion(3, -2), q);
  push_derovuvu_event(press(1), q);
  push_derovuvu_event(motion(0, 5), q);
  const Instant after = Clock::now();
  drained.push_back(motion(99, 99));  // whatever the list held is discarded
  drain_derovuvu_events(drained, q);
  EXPECT_EQ(describe(drained), "m3,-2 b1 m0,5");
  expect_in_time_order(drained, before, after);
  drain_derovuvu_events(drained, q);
  EXPECT_EQ(describe(drained), "") << "a drain leaves the queue empty";

  // Recording off and on again between two frames drops what was queued before.
  push_derovuvu_event(motion(7, 7), q);
  set_derovuvu_recording(false, q);
  set_derovuvu_recording(true, q);
  push_derovuvu_event(press(2), q);
  drain_derovuvu_events(drained, q);
  EXPECT_EQ(describe(drained), "b2");
}

TEST(DerovuvuQueue, HoldsAtMostTheCapAndKeepsTheOldest) {
  DerovuvuQueue q;
  set_derovuvu_recording(true, q);
  for (std::size_t i = 0; i < kDerovuvuQueueCap + 100; ++i) push_derovuvu_event(motion(static_cast<std::int32_t>(i), 0), q);
  std::vector<DerovuvuEvent> drained;
  drain_derovuvu_events(drained, q);
  ASSERT_EQ(drained.size(), kDerovuvuQueueCap);
  EXPECT_EQ(drained.front().dx, 0);
  EXPECT_EQ(drained.back().dx, static_cast<std::int32_t>(kDerovuvuQueueCap - 1));

  push_derovuvu_event(press(1), q);  // room again once drained
  drain_derovuvu_events(drained, q);
  EXPECT_EQ(describe(drained), "b1");
}

// A producer thread pushes while the main thread drains once per "frame": every event arrives
// exactly once, in order. Built with -DKAVIX_TSAN=ON this also checks the hand-off is race-free.
TEST(DerovuvuQueue, HandsOverEveryEventOnceAcrossThreads) {
  DerovuvuQueue q;
  set_derovuvu_recording(true, q);
  constexpr int kEvents = 20000;
  std::thread producer([&q] {
    for (int i = 0; i < kEvents; ++i) push_derovuvu_event(motion(i, 0), q);
  });
  std::vector<DerovuvuEvent> frame;
  int next = 0;
  Instant last{};
  while (next < kEvents) {
    drain_derovuvu_events(frame, q);
    for (const DerovuvuEvent& e : frame) {
      ASSERT_EQ(e.dx, next) << "lost, repeated or reordered";
      ASSERT_GE(e.instant, last);
      last = e.instant;
      ++next;
    }
    std::this_thread::yield();
  }
  producer.join();
  drain_derovuvu_events(frame, q);
  EXPECT_TRUE(frame.empty());
}

TEST(DerovuvuThread, SaysWhyItIsOffWhenThereIsNoDisplay) {
  static DerovuvuQueue q;  // outlives the detached thread
  testing::internal::CaptureStderr();
  start_derovuvu_thread(q, ":65000");
  const bool ended = kavix_test::wait_until([] { return q.state.load() == DerovuvuState::Ended; });
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(ended);
  EXPECT_EQ(err, "derovuvu off: cannot open X display \":65000\"\n");
  EXPECT_FALSE(derovuvu_live(q));
}

// Real input through a virtual X server: xdotool's moves and clicks go through the XTEST
// device, whose raw events reach the thread like a mouse's.
TEST(DerovuvuThread, RecordsXdotoolMovesAndClicksOnlyWhileRecording) {
  kavix_test::PrivateXvfb server;
  if (server.display().empty()) GTEST_SKIP() << "Xvfb could not be started";
  auto xdotool = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    ASSERT_EQ(kavix_test::run_on_display(server.display(), args), 0) << "xdotool " << args[1];
  };

  static DerovuvuQueue q;  // outlives the detached thread
  start_derovuvu_thread(q, server.display());
  ASSERT_TRUE(kavix_test::wait_until([] { return q.state.load() != DerovuvuState::Registering; }));
  ASSERT_TRUE(derovuvu_live(q));

  const std::vector<pid_t> named = threads_named("kavix-derovuvu");
  ASSERT_FALSE(named.empty());
  if (geteuid() == 0) {
    EXPECT_EQ(sched_getscheduler(named.back()), SCHED_FIFO);
  }

  // Without recording the reports are handled and dropped.
  const std::uint64_t handled = q.handled.load(std::memory_order_acquire);
  xdotool({"mousemove_relative", "--", "11", "12"});
  xdotool({"click", "1"});
  ASSERT_TRUE(kavix_test::wait_until([&] { return q.handled.load(std::memory_order_acquire) >= handled + 2; }))
      << "the thread never handled the move and the press";
  std::vector<DerovuvuEvent> drained;
  drain_derovuvu_events(drained, q);
  EXPECT_EQ(describe(drained), "");

  set_derovuvu_recording(true, q);
  const Instant started = Clock::now();
  xdotool({"mousemove_relative", "--", "30", "-10"});
  for (const char* button : {"1", "3", "2", "8", "9", "4"}) xdotool({"click", button});  // 4: a wheel step
  xdotool({"mousemove_relative", "--", "-4", "6"});
  // A last move marks the end: the reports arrive in order, so anything more the actions above
  // made would come before it.
  xdotool({"mousemove_relative", "--", "1", "1"});
  std::vector<DerovuvuEvent> got;
  kavix_test::wait_until([&] {
    drain_derovuvu_events(drained, q);
    got.insert(got.end(), drained.begin(), drained.end());
    return !got.empty() && describe({got.back()}) == "m1,1";
  });
  const Instant frame = Clock::now();

  EXPECT_EQ(describe(got), "m30,-10 b1 b2 b3 b4 b5 m-4,6 m1,1");
  expect_in_time_order(got, started, frame);
  ASSERT_FALSE(got.empty());
  got.pop_back();  // the end mark is none of the actions

  // What a run receives: with the default bindings only Mouse1 shoots.
  std::vector<InputEvent> merged;
  merge_input_events({}, got, {.recording = true, .run_in_progress = true}, default_keybinds(), merged);
  const std::vector<InputSample> samples = events_to_samples(merged, frame);
  ASSERT_EQ(samples.size(), 3u);
  EXPECT_EQ(samples[0].kind, InputKind::Motion);
  EXPECT_EQ(samples[0].dx, 30);
  EXPECT_EQ(samples[0].dy, -10);
  EXPECT_EQ(samples[1].kind, InputKind::Shot);
  EXPECT_EQ(samples[2].kind, InputKind::Motion);
  EXPECT_EQ(samples[2].dx, -4);
  const float span = std::chrono::duration<float>(frame - started).count();
  for (std::size_t i = 0; i < samples.size(); ++i) {
    EXPECT_GT(samples[i].age, 0.0f);
    EXPECT_LE(samples[i].age, span);
    if (i > 0) {
      EXPECT_LE(samples[i].age, samples[i - 1].age) << "ages fall toward the frame";
    }
  }

  // A server that goes away ends the thread quietly; the window's events would stand in.
  server.stop();
  EXPECT_TRUE(kavix_test::wait_until([] { return q.state.load() == DerovuvuState::Ended; }));
  EXPECT_FALSE(derovuvu_live(q));
}
