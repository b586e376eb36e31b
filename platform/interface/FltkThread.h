#ifndef TROVIX_PLATFORM_FLTK_THREAD_H
#define TROVIX_PLATFORM_FLTK_THREAD_H

// Inside the interface kit only: the one thread that talks to the display. It runs
// FLTK's event loop; every FLTK call of the kit is handed to it as a task.
#include "SupportDefs.h"

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class FltkThread {
public:
  static FltkThread& instance(); // lives until the process ends

  // Opens the display and starts the thread, once. Without a display: B_ERROR, and
  // error() says why (nothing is printed: the program decides what to tell).
  status_t start();
  const std::string& error() const { return fError; }
  bool running() const;

  int32 screenWidth() const { return fScreenWidth; }
  int32 screenHeight() const { return fScreenHeight; }

  // Runs the task in the FLTK thread and waits for it (at once when called from there).
  // Does nothing when the thread is not running.
  void runSync(const std::function<void()>& task);
  void post(std::function<void()> task);
  bool isFltkThread() const { return std::this_thread::get_id() == fThread.get_id(); }
  // Ends the loop (at process exit); windows stay as they are, nothing is shown any more.
  void stop();

private:
  FltkThread() = default;
  void loop(void* display);
  void runPending();

  mutable std::mutex fStartMutex;
  bool fStarted = false;
  std::string fError;
  int32 fScreenWidth = 0;
  int32 fScreenHeight = 0;

  std::mutex fTaskMutex;
  std::deque<std::function<void()>> fTasks;
  std::atomic<bool> fStopping{false};
  std::thread fThread;
};

#endif
