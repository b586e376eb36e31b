/*
 * Runs queued tasks on a fixed set of threads. submit() appends under the mutex and wakes one
 * thread; each thread loops in work(), taking the front task. stop() raises a flag under the same
 * mutex, then joins the threads, which leave only once the queue is empty too.
 */
#include "WorkerPool.h"

#include "HostError.h"

#include <cstring>

WorkerPool::WorkerPool(int count, size_t stackBytes)
{
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, stackBytes);
  for (int i = 0; i < count; i++) {
    pthread_t thread;
    const int error = pthread_create(&thread, &attributes, &WorkerPool::threadMain, this);
    if (error != 0) {
      pthread_attr_destroy(&attributes);
      // A constructor that throws gets no destructor call, so the threads already started are
      // joined here.
      stop();
      throw HostError(kExitIo, "cannot start " + std::to_string(count) +
                                   " render threads: " + std::strerror(error));
    }
    threads.push_back(thread);
  }
  pthread_attr_destroy(&attributes);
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
  {
    std::lock_guard lock(mutex);
    queue.push_back(std::move(task));
  }
  wake.notify_one();
}

void* WorkerPool::threadMain(void* pool)
{
  static_cast<WorkerPool*>(pool)->work();
  return nullptr;
}

void WorkerPool::work()
{
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex);
      wake.wait(lock, [this] { return stopping || !queue.empty(); });
      if (queue.empty())
        return;
      task = std::move(queue.front());
      queue.pop_front();
    }
    // Run with the mutex released, so tasks can overlap and a task may itself submit.
    task();
  }
}
