// The render threads' pool: tasks queued one by one or in batches all run, whether the
// threads are busy, watching the queue or asleep when the work comes.
#include "WorkerPool.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

TEST(WorkerPoolTest, BatchesRunEveryTaskOnceAwakeOrAsleep)
{
  WorkerPool pool(4);
  std::atomic<int> runs{0};
  // Pauses of none, shorter and longer than the threads watch the queue before sleeping.
  for (int pauseMicroseconds : {0, 10, 2000}) {
    for (int round = 0; round < 50; round++) {
      for (int count : {1, 3, 4, 9}) {
        TaskGroup group(count);
        pool.submit(count, [&] {
          runs.fetch_add(1, std::memory_order_relaxed);
          group.done();
        });
        group.wait();
      }
      std::this_thread::sleep_for(std::chrono::microseconds(pauseMicroseconds));
    }
  }
  EXPECT_EQ(runs.load(), 3 * 50 * (1 + 3 + 4 + 9));
}

TEST(WorkerPoolTest, DestructorRunsWhatIsStillQueued)
{
  std::atomic<int> runs{0};
  {
    WorkerPool pool(2);
    for (int i = 0; i < 100; i++)
      pool.submit([&] { runs.fetch_add(1, std::memory_order_relaxed); });
    pool.submit(100, [&] { runs.fetch_add(1, std::memory_order_relaxed); });
  }
  EXPECT_EQ(runs.load(), 200);
}

// Beside an encoder's threads the render threads run at a lower priority: each one from
// its next task on; the thread that asked keeps its own.
TEST(WorkerPoolTest, YieldingLowersEveryThreadsPriorityFromItsNextTask)
{
  errno = 0;
  const int own = getpriority(PRIO_PROCESS, gettid());
  ASSERT_EQ(errno, 0);
  WorkerPool pool(3);
  pool.yieldTo(5);
  std::mutex mutex;
  std::vector<int> seen;
  TaskGroup group(30);
  pool.submit(30, [&] {
    const int nice = getpriority(PRIO_PROCESS, gettid());
    std::this_thread::sleep_for(std::chrono::milliseconds(1)); // every thread takes some
    {
      std::lock_guard lock(mutex);
      seen.push_back(nice);
    }
    group.done();
  });
  group.wait();
  ASSERT_EQ(seen.size(), 30u);
  for (int nice : seen)
    EXPECT_EQ(nice, std::min(own + 5, 19));
  EXPECT_EQ(getpriority(PRIO_PROCESS, gettid()), own);
}

} // namespace
