/*
 * Sets the calling thread's name and its scheduling through pthreads and Linux calls. The raise
 * falls through SCHED_FIFO at its top level, then SCHED_FIFO at the RLIMIT_RTPRIO level, then the
 * lowest nice value setpriority accepts.
 */
#include "platform/threads.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace kavix {

namespace {

bool try_fifo(int level) {
  sched_param param{};
  param.sched_priority = level;
  return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}

}  // namespace

void name_current_thread(std::string_view name) {
  const std::string cut(name.substr(0, 15));
  pthread_setname_np(pthread_self(), cut.c_str());
}

bool make_current_thread_background() {
  const sched_param param{};
  return pthread_setschedparam(pthread_self(), SCHED_BATCH, &param) == 0;
}

ThreadPriority raise_current_thread_priority() {
  const int top = sched_get_priority_max(SCHED_FIFO);
  if (top > 0 && try_fifo(top)) return {PriorityGrant::RealTime, top};
  rlimit rt{};
  if (getrlimit(RLIMIT_RTPRIO, &rt) == 0 && rt.rlim_cur > 0) {
    // The soft limit is capped at the class maximum: with rlim_cur 10 and top 99, allowed is 10,
    // and an unlimited rlim_cur gives top.
    const int allowed = static_cast<int>(std::min<rlim_t>(rt.rlim_cur, static_cast<rlim_t>(std::max(top, 1))));
    if (try_fifo(allowed)) return {PriorityGrant::RealTime, allowed};
  }
  // Nice values belong to the thread on Linux: setpriority takes its kernel id.
  const auto tid = static_cast<id_t>(syscall(SYS_gettid));
  // getpriority can return -1 as a real nice value, so only errno tells a failure apart.
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, tid);
  if (errno != 0) return {};
  // Trying from -20 upward means the first value accepted is the lowest allowed; the loop stops
  // before the current value, so only a real raise counts.
  for (int nice = -20; nice < current; ++nice) {
    if (setpriority(PRIO_PROCESS, tid, nice) == 0) return {PriorityGrant::Nice, nice};
  }
  return {};
}

}  // namespace kavix
