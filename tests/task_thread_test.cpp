// The long-lived task thread: tasks run one at a time in the order they came, results and
// exceptions arrive through their futures, and ending the thread lets the tasks already handed
// over finish.
#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <vector>

#include "platform/task_thread.h"

using namespace kavix;

TEST(TaskThread, RunsTasksInOrderAndHandsBackResultsAndExceptions) {
  std::vector<int> order;  // written by the tasks alone, read once they are done
  std::promise<void> let_go;
  std::shared_future<void> gate = let_go.get_future().share();
  std::future<int> last;
  std::future<void> thrown;
  {
    TaskThread worker("kavix-test", TaskThread::Class::Background);
    worker.run([gate] { gate.wait(); });  // everything after waits behind this one
    for (int i = 0; i < 5; ++i) worker.run([&order, i] { order.push_back(i); });
    thrown = worker.run([]() -> void { throw std::runtime_error("no"); });
    last = worker.run([&order] { return static_cast<int>(order.size()); });
    let_go.set_value();
  }  // the destructor lets every task handed over run before the thread ends
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  ASSERT_EQ(last.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_EQ(last.get(), 5);
  EXPECT_THROW(thrown.get(), std::runtime_error);
}
