#pragma once
// Naming the calling thread and raising it to the highest priority the system grants.
//
// The raise tries, in order: the real-time FIFO class at its top level; the real-time FIFO
// class at the level RLIMIT_RTPRIO allows an unprivileged user; the lowest nice value the
// system accepts (RLIMIT_NICE); and otherwise leaves the thread as it was. On a stock desktop
// a normal user has neither limit raised, so the thread keeps its default priority.
//
// A background thread can instead be put in the batch class, where its wake-ups never take the
// CPU from a running thread.
//
// This module does not start threads or ask a session service (such as a real-time broker on
// the bus) for priority.
#include <cstdint>
#include <string_view>

namespace kavix {

enum class PriorityGrant : std::uint8_t {
  Unchanged = 0,  // nothing was granted
  Nice = 1,       // a lower nice value than the thread had
  RealTime = 2,   // SCHED_FIFO
};

struct ThreadPriority {
  PriorityGrant grant = PriorityGrant::Unchanged;
  int level = 0;  // the SCHED_FIFO priority (1..99), or the nice value (-20..19)
};

// Names the calling thread; names longer than 15 bytes are cut to 15.
void name_current_thread(std::string_view name);

// Raises the calling thread as far as it may go and says how far that was.
ThreadPriority raise_current_thread_priority();

// Puts the calling thread in the batch class (SCHED_BATCH): woken by a hand-over, it waits for a
// free CPU instead of preempting the thread that handed the work over (the frame). True when
// the system took it.
bool make_current_thread_background();

}  // namespace kavix
