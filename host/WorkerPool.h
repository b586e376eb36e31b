#ifndef TROVIX_WORKER_POOL_H
#define TROVIX_WORKER_POOL_H

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <pthread.h>
#include <vector>

// Persistent threads that run submitted tasks in order of submission. The threads get
// big stacks: a pixel request may nest up to DemoScriptEvent::kMaxRequestDepth renderer
// calls deep. The destructor runs what is still queued, then joins the threads.
class WorkerPool {
public:
  static constexpr size_t kStackBytes = size_t(64) << 20;

  // Throws HostError (input/output failure) when the threads cannot be started.
  explicit WorkerPool(int threads, size_t stackBytes = kStackBytes);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Tasks must not throw.
  void submit(std::function<void()> task);
  int threadCount() const { return static_cast<int>(threads.size()); }

private:
  static void* threadMain(void* pool);
  void work();
  void stop();

  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> queue;
  bool stopping = false;
  std::vector<pthread_t> threads;
};

// Counts outstanding tasks; wait() returns when all have called done().
class TaskGroup {
public:
  explicit TaskGroup(int count = 0) : remaining(count) {}
  void reset(int count)
  {
    std::lock_guard lock(mutex);
    remaining = count;
  }
  void done()
  {
    std::lock_guard lock(mutex);
    if (--remaining == 0)
      finished.notify_all();
  }
  void wait()
  {
    std::unique_lock lock(mutex);
    finished.wait(lock, [this] { return remaining <= 0; });
  }

private:
  std::mutex mutex;
  std::condition_variable finished;
  int remaining;
};

#endif
