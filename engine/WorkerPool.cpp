#include "WorkerPool.h"

#include "HostError.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <new>
#include <thread>

WorkerPool::WorkerPool(int count, size_t stackBytes, std::function<void()> prepare)
  : prepareThread(std::move(prepare))
{
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, stackBytes);
  for (int i = 0; i < count; i++) {
    pthread_t thread;
    const int error = pthread_create(&thread, &attributes, &WorkerPool::threadMain, this);
    if (error != 0) {
      pthread_attr_destroy(&attributes);
      stop();
      throw HostError(kExitIo, "cannot start " + std::to_string(count) +
                                   " render threads: " + std::strerror(error));
    }
    threads.push_back(thread);
  }
  pthread_attr_destroy(&attributes);
  std::unique_lock lock(mutex);
  wake.wait(lock, [&] { return prepared == count; });
}

WorkerPool::~WorkerPool() { stop(); }

void WorkerPool::stop()
{
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  for (pthread_t thread : threads)
    pthread_join(thread, nullptr);
  threads.clear();
}

void WorkerPool::submit(std::function<void()> task)
{
  std::lock_guard lock(mutex);
  queue.push_back(std::move(task));
  queued.store(queue.size(), std::memory_order_release);
  wakeFor(1);
}

void WorkerPool::submit(int count, const std::function<void()>& task)
{
  std::lock_guard lock(mutex);
  for (int i = 0; i < count; i++)
    queue.push_back(task);
  queued.store(queue.size(), std::memory_order_release);
  wakeFor(count);
}

// Under the lock: wakes sleeping threads for `tasks` new tasks; threads that are
// watching the queue take them without being woken.
void WorkerPool::wakeFor(int tasks)
{
  if (sleeping == 0)
    return;
  if (tasks >= sleeping)
    wake.notify_all();
  else
    for (int i = 0; i < tasks; i++)
      wake.notify_one();
}

// Watches the queue for a while, until a task comes. Long enough to bridge the gap
// between one frame's tasks and the next (tens of microseconds), short enough that an
// idle pool costs nothing noticeable.
void WorkerPool::watchQueue() const
{
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + std::chrono::microseconds(50);
  do {
    for (int i = 0; i < 64; i++) {
      if (queued.load(std::memory_order_acquire) != 0)
        return;
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    std::this_thread::yield(); // lets the thread that hands out the work run
  } while (Clock::now() < until);
}

void* WorkerPool::threadMain(void* pool)
{
  static_cast<WorkerPool*>(pool)->work();
  return nullptr;
}

void WorkerPool::yieldTo(int steps) { niceness.store(std::clamp(steps, 0, 19), std::memory_order_relaxed); }

void WorkerPool::work()
{
  {
    // The thread's malloc arena: its first allocation makes it.
    void* first = std::malloc(64);
    asm volatile("" : : "r"(first) : "memory"); // allocated, whatever the optimiser sees
    std::free(first);
    try {
      if (prepareThread)
        prepareThread();
    } catch (const std::bad_alloc&) {
      // Said by the first task that needs the memory.
    }
    std::lock_guard lock(mutex);
    prepared++;
  }
  wake.notify_all();
  // The nice value the thread started with, and the steps it is below it.
  errno = 0;
  const int startNice = getpriority(PRIO_PROCESS, gettid());
  const bool knowsNice = errno == 0;
  int below = 0;
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex);
      if (queue.empty() && !stopping) {
        lock.unlock();
        watchQueue();
        lock.lock();
      }
      sleeping++;
      wake.wait(lock, [this] { return stopping || !queue.empty(); });
      sleeping--;
      if (queue.empty())
        return;
      task = std::move(queue.front());
      queue.pop_front();
      queued.store(queue.size(), std::memory_order_relaxed);
    }
    if (const int wanted = niceness.load(std::memory_order_relaxed); wanted != below && knowsNice) {
      // Lowering a thread's own priority is always allowed; raising it back may not be,
      // and is then not tried again.
      setpriority(PRIO_PROCESS, gettid(), std::min(startNice + wanted, 19));
      below = wanted;
    }
    task();
  }
}
