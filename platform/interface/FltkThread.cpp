/*
 * Opens the X display and runs FLTK's loop in a single thread, fed by a task queue that other
 * threads fill. start() must have succeeded first: until then post() and runSync() drop their
 * task. post() queues and wakes the loop, while runSync() also waits on a promise that the queued
 * task fulfils.
 */
#include "FltkThread.h"

#include "DisplayConnection.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <cstdlib>
#include <future>
#include <memory>

FltkThread& FltkThread::instance()
{
  static FltkThread* thread = new FltkThread(); // never destroyed: windows may outlive main
  return *thread;
}

bool FltkThread::running() const
{
  std::lock_guard<std::mutex> guard(fStartMutex);
  return fStarted;
}

status_t FltkThread::start()
{
  // Held throughout, so a concurrent caller waits and then finds the outcome. After a failure
  // fStarted stays false, and the next call tries again.
  std::lock_guard<std::mutex> guard(fStartMutex);
  if (fStarted)
    return B_OK;
  const char* name = std::getenv("DISPLAY");
  Display* display = nullptr;
  watch_display_connections();
  if (name == nullptr || name[0] == '\0') {
    fError = "no display: cannot open a window (DISPLAY is not set)";
  } else if ((display = XOpenDisplay(name)) == nullptr) {
    fError = std::string("no display: cannot open a window (cannot open display \"") + name +
             "\")";
  }
  if (display == nullptr)
    return B_ERROR;
  fError.clear();
  fScreenWidth = DisplayWidth(display, DefaultScreen(display));
  fScreenHeight = DisplayHeight(display, DefaultScreen(display));
  // Shared, so that the promise outlives set_value() even when the waiter wakes early.
  auto ready = std::make_shared<std::promise<void>>();
  std::future<void> started = ready->get_future();
  fThread = std::thread([this, display, ready] {
    fl_open_display(display);
    Fl::lock(); // lets other threads wake the loop with Fl::awake()
    ready->set_value();
    loop(display);
  });
  started.wait();
  fStarted = true;
  // Xlib tears its locks down when the process ends; the loop must be gone by then.
  std::atexit([] { instance().stop(); });
  return B_OK;
}

void FltkThread::stop()
{
  // The FLTK thread cannot join itself.
  if (!running() || isFltkThread())
    return;
  fStopping = true;
  Fl::awake();
  fThread.join();
}

void FltkThread::loop(void*)
{
  while (!fStopping) {
    // The timeout bounds the wait: fStopping and the queue are looked at about twice a second even
    // without a wake-up.
    Fl::wait(0.5);
    runPending();
  }
}

void FltkThread::runPending()
{
  for (;;) {
    std::function<void()> task;
    {
      // Released before the task runs, so a task may itself post; what it adds runs in this same
      // pass.
      std::lock_guard<std::mutex> guard(fTaskMutex);
      if (fTasks.empty())
        return;
      task = std::move(fTasks.front());
      fTasks.pop_front();
    }
    task();
  }
}

void FltkThread::post(std::function<void()> task)
{
  if (!running() || fStopping)
    return;
  {
    std::lock_guard<std::mutex> guard(fTaskMutex);
    fTasks.push_back(std::move(task));
  }
  Fl::awake();
}

void FltkThread::runSync(const std::function<void()>& task)
{
  if (!running() || fStopping)
    return;
  // Queuing and waiting here would deadlock, as this thread is the one that empties the queue.
  if (isFltkThread()) {
    task();
    return;
  }
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  // Capturing task by reference works because the caller stays blocked until the promise is set.
  post([&task, done] {
    task();
    done->set_value();
  });
  finished.wait();
}
