#pragma once
// Waiting in tests: a condition polled until it holds, never a fixed sleep. The deadline stands
// far above the time the condition normally takes, so a small or loaded machine (a sanitizer
// build sharing two busy cores runs tens of times slower than a quiet one) still passes, while a
// condition that never comes fails the test, with its message, well inside ctest's per-test
// time-out (tests/CMakeLists.txt).
//
//   ASSERT_TRUE(kavix_test::wait_until([&] { return exists(marker); })) << "the child never wrote it";
//
// The condition is what the test needs to see happen: a file written, a request the fake host
// has seen, a child that exited, a frame the device has played. Time-outs that the program owns
// are never waited out this way: a test that needs one to pass injects a short one of its own.
#include <algorithm>
#include <chrono>
#include <thread>

namespace kavix_test {

// The default deadline of one wait.
inline constexpr std::chrono::seconds kPatience{120};

// Polls done() until it holds or `limit` has passed on the wall clock; its last answer. The
// pause between polls grows from 1 ms to 50 ms, so a quick event is seen at once and a slow one
// costs the machine little.
template <class Pred>
bool wait_until(Pred&& done, std::chrono::milliseconds limit = kPatience) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  for (std::chrono::milliseconds pause{1};; pause = std::min(pause * 2, std::chrono::milliseconds(50))) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= give_up) return done();
    std::this_thread::sleep_for(pause);
  }
}

}  // namespace kavix_test
