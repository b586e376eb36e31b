#ifndef TROVIX_WORKER_POOL_H
#define TROVIX_WORKER_POOL_H

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <pthread.h>
#include <vector>

// Persistent threads that run submitted tasks in order of submission. The threads get
// big stacks: a pixel request may nest up to DemoScriptEvent::kMaxRequestDepth renderer
// calls deep. A thread that finds the queue empty watches it for a few microseconds
// before it sleeps, so that work handed out frame after frame does not pay a sleep and
// a wake-up for every task. The destructor runs what is still queued, then joins the
// threads.
//
// Each thread makes what it keeps for itself before the constructor returns, while
// memory is there: its arena of glibc's malloc (where its small allocations come from
// from then on) and the thread-local state of `prepareThread`. glibc ends the process
// when it cannot allocate a thread's thread-local storage or register a thread_local's
// destructor; made first, these never meet the memory that the frames take later.
class WorkerPool {
public:
  static constexpr size_t kStackBytes = size_t(64) << 20;

  // Throws HostError (input/output failure) when the threads cannot be started.
  explicit WorkerPool(int threads, size_t stackBytes = kStackBytes, std::function<void()> prepareThread = {});
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Tasks must not throw.
  void submit(std::function<void()> task);
  // `count` runs of the same task, queued at once (one lock, one wake-up call).
  void submit(int count, const std::function<void()>& task);
  int threadCount() const { return static_cast<int>(threads.size()); }
  // Lowers the threads' priority by `niceness` steps of nice (0 to 19) from the one they
  // started with, each thread before its next task: for threads of other work in the
  // process that are to go first where both wait for the processor.
  void yieldTo(int niceness);

private:
  static void* threadMain(void* pool);
  void work();
  void stop();
  void wakeFor(int tasks);
  void watchQueue() const;

  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> queue;
  std::atomic<size_t> queued{0}; // queue.size(), to be watched without the lock
  std::atomic<int> niceness{0};
  std::function<void()> prepareThread;
  int prepared = 0; // threads that have prepared themselves
  int sleeping = 0;
  bool stopping = false;
  std::vector<pthread_t> threads;
};

// Counts outstanding tasks; wait() returns when all have called done(). Only the last
// done() takes the lock; it marks the group finished under the lock, so that a waiter
// returns (and may destroy the group) only after that done() is through with it.
class TaskGroup {
public:
  explicit TaskGroup(int count = 0) { reset(count); }
  // Not while tasks of the group are outstanding.
  void reset(int count)
  {
    std::lock_guard lock(mutex);
    remaining.store(count, std::memory_order_relaxed);
    allDone = count <= 0;
  }
  void done()
  {
    if (remaining.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      std::lock_guard lock(mutex);
      allDone = true;
      finished.notify_all();
    }
  }
  void wait()
  {
    std::unique_lock lock(mutex);
    finished.wait(lock, [this] { return allDone; });
  }

private:
  std::mutex mutex;
  std::condition_variable finished;
  std::atomic<int> remaining{0};
  bool allDone = true;
};

#endif
