// What the program's own code starts in the background ends with the test that started it, so
// the whole test binary also passes run in one process: after every test the now-playing worker
// that app_new() switches on is stopped and joined, the switch goes off, and the lyrics lookups
// and board requests still running are waited for. A test that leaves any of them running past
// the deadline fails (End events reach this listener before the result printer).
#include <gtest/gtest.h>

#include "board/api_client.h"
#include "nowplaying/now_playing_worker.h"
#include "wait_until.h"

namespace {

class EndBackgroundWork : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    kavix::stop_now_playing_worker();
    kavix::store_now_playing_switch(false);
    const bool ended = kavix_test::wait_until(
        [] { return kavix::lyrics_lookups_running() == 0 && kavix::api_workers_running() == 0; });
    if (!ended) ADD_FAILURE() << "lyrics lookups or board requests still running after the test";
  }
};

[[maybe_unused]] const bool kRegistered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new EndBackgroundWork);
  return true;
}();

}  // namespace
