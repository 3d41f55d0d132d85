#pragma once
// One long-lived thread that runs the tasks handed to it, one at a time, in the order they came.
//
// Starting a thread takes a tenth of a millisecond and more on some machines, more than a frame
// that hands work over can spare; a TaskThread is started once, ahead of the frames that use it.
// A task's result, or the exception it threw, arrives through the future `run` answers. The
// destructor lets the tasks already handed over finish, then joins the thread.
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>

namespace kavix {

class TaskThread {
 public:
  // How the thread is scheduled: as any other, or in the batch class (threads.h), where a task
  // handed over never takes the CPU from the thread that handed it, the frame above all.
  enum class Class { Normal, Background };

  // Starts the thread, named `name` (at most 15 bytes are kept).
  TaskThread(std::string name, Class scheduling);
  ~TaskThread();
  TaskThread(const TaskThread&) = delete;
  TaskThread& operator=(const TaskThread&) = delete;

  // Hands `task` (callable with no arguments) to the thread. Any thread.
  template <class Task>
  std::future<std::invoke_result_t<Task&>> run(Task task) {
    using Result = std::invoke_result_t<Task&>;
    auto packaged = std::make_shared<std::packaged_task<Result()>>(std::move(task));
    std::future<Result> result = packaged->get_future();
    post([packaged] { (*packaged)(); });
    return result;
  }

 private:
  void post(std::function<void()> job);
  void loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stop_ = false;
  std::string name_;
  Class class_;
  std::thread thread_;  // last: started once the rest is in place
};

}  // namespace kavix
