#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "platform/threads.h"

using namespace kavix;

TEST(Threads, NamesTheCallingThread) {
  std::string comm;
  std::thread([&comm] {
    name_current_thread("kavix-a-name-longer-than-fifteen");
    std::ifstream("/proc/thread-self/comm") >> comm;
  }).join();
  EXPECT_EQ(comm, "kavix-a-name-lo");
}

TEST(Threads, RootGetsTheTopRealTimeLevel) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  ThreadPriority got;
  std::thread([&got] { got = raise_current_thread_priority(); }).join();
  EXPECT_EQ(got.grant, PriorityGrant::RealTime);
  EXPECT_EQ(got.level, sched_get_priority_max(SCHED_FIFO));
}

// What an unprivileged thread is granted, worked out from the limits alone.
ThreadPriority expected_from_limits(int current_nice) {
  rlimit rt{}, nice{};
  getrlimit(RLIMIT_RTPRIO, &rt);
  getrlimit(RLIMIT_NICE, &nice);
  const int top = sched_get_priority_max(SCHED_FIFO);
  if (rt.rlim_cur > 0) return {PriorityGrant::RealTime, static_cast<int>(std::min<rlim_t>(rt.rlim_cur, top))};
  const int floor = nice.rlim_cur >= 40 ? -20 : 20 - static_cast<int>(nice.rlim_cur);
  if (floor < current_nice) return {PriorityGrant::Nice, floor};
  return {};
}

// Whoever runs the tests: an unprivileged thread gets exactly what this machine's limits allow
// (as root, the check runs in a child that first gives root up).
TEST(Threads, UnprivilegedThreadGetsWhatItsLimitsAllow) {
  int result[2];
  ASSERT_EQ(pipe(result), 0);
  std::fflush(stdout);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int words[4] = {-1, 1000, -1, 1000};
    if (geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0)) {
      const ThreadPriority want = expected_from_limits(getpriority(PRIO_PROCESS, 0));
      const ThreadPriority got = raise_current_thread_priority();
      words[0] = static_cast<int>(want.grant), words[1] = want.level;
      words[2] = static_cast<int>(got.grant), words[3] = got.level;
    }
    _exit(write(result[1], words, sizeof words) == static_cast<ssize_t>(sizeof words) ? 0 : 1);
  }
  close(result[1]);
  int words[4] = {};
  const ssize_t got = read(result[0], words, sizeof words);
  close(result[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_EQ(got, static_cast<ssize_t>(sizeof words));
  ASSERT_NE(words[1], 1000) << "the child could not give up root";
  EXPECT_EQ(words[2], words[0]);
  EXPECT_EQ(words[3], words[1]);
}

// What an unprivileged user is granted follows the two resource limits. Each case runs in a child
// process that sets the limits and then gives up root, so the test needs root to run; a case
// whose limits exceed the hard limits this machine allows is left out, but the first case asks
// for no limit at all and always runs.
TEST(Threads, FallsBackToWhatTheLimitsGrant) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to drop privileges in a child";
  int cases_run = 0;
  struct Case {
    const char* name;
    rlim_t rtprio, nice;
    PriorityGrant grant;
    int level;
  };
  const Case cases[] = {
      {"no limits raised: unchanged", 0, 0, PriorityGrant::Unchanged, 0},
      {"RLIMIT_RTPRIO 10: real-time at 10", 10, 0, PriorityGrant::RealTime, 10},
      {"RLIMIT_NICE 25: nice -5", 0, 25, PriorityGrant::Nice, -5},
      {"both: real-time wins", 7, 40, PriorityGrant::RealTime, 7},
  };
  for (const Case& c : cases) {
    int result[2];
    ASSERT_EQ(pipe(result), 0);
    std::fflush(stdout);  // or the child would inherit and repeat what is buffered
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit rt{c.rtprio, c.rtprio}, nice{c.nice, c.nice};
      ThreadPriority got{PriorityGrant::Unchanged, 1000};  // 1000: the child could not set up
      if (setrlimit(RLIMIT_RTPRIO, &rt) == 0 && setrlimit(RLIMIT_NICE, &nice) == 0 && setgid(65534) == 0 &&
          setuid(65534) == 0)
        got = raise_current_thread_priority();
      const int words[2] = {static_cast<int>(got.grant), got.level};
      const ssize_t written = write(result[1], words, sizeof words);
      _exit(written == static_cast<ssize_t>(sizeof words) ? 0 : 1);
    }
    close(result[1]);
    int words[2] = {-1, -1};
    const ssize_t got = read(result[0], words, sizeof words);
    close(result[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof words)) << c.name;
    if (words[1] == 1000) {
      std::printf("left out (the hard limits here are lower): %s\n", c.name);
      continue;
    }
    EXPECT_EQ(words[0], static_cast<int>(c.grant)) << c.name;
    EXPECT_EQ(words[1], c.level) << c.name;
    ++cases_run;
  }
  EXPECT_GE(cases_run, 1);
}
