/*
 * Runs posted jobs on one worker thread: post queues each job under the mutex and wakes the
 * thread, and loop pops the jobs in the order they came.
 */
#include "platform/task_thread.h"

#include "platform/threads.h"

namespace kavix {

TaskThread::TaskThread(std::string name, Class scheduling)
    : name_(std::move(name)), class_(scheduling), thread_([this] { loop(); }) {}

TaskThread::~TaskThread() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void TaskThread::post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void TaskThread::loop() {
  name_current_thread(name_);
  if (class_ == Class::Background) make_current_thread_background();
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
    // Waking to an empty queue can only mean stop_ was set, so any jobs queued before the
    // destructor still run before the thread exits.
    if (jobs_.empty()) return;  // stopped, with nothing left to run
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    // The lock is released while the job runs, so a post from any thread never waits for the job
    // to finish.
    lock.unlock();
    job();
    lock.lock();
  }
}

}  // namespace kavix
