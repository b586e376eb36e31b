/*
 * Keeps a process-wide table of actions and one handler, and runs both from the callback that Xlib
 * calls on a fatal connection error. A mutex guards the table; the handler is atomic.
 */
#include "DisplayConnection.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <unistd.h>

namespace {

std::atomic<DisplayLostHandler> handler{nullptr};

std::mutex actionsMutex;
int32 nextAction = 1;
std::map<int32, std::function<void()>>& actions()
{
  static auto* list = new std::map<int32, std::function<void()>>(); // used up to the process's end
  return *list;
}

int connectionLost(Display* display)
{
  const char* name = display != nullptr ? DisplayString(display) : "";
  std::map<int32, std::function<void()>> toRun;
  {
    // Works on a copy so that the mutex is free while actions run: an action may then add or
    // remove entries without deadlocking.
    std::lock_guard<std::mutex> guard(actionsMutex);
    toRun = actions();
  }
  for (const auto& [id, action] : toRun)
    action();
  if (const DisplayLostHandler end = handler.load())
    end(name != nullptr ? name : "");
  // _exit() flushes no stdio buffers and runs no atexit functions, so pending output is written
  // here.
  std::fflush(nullptr);
  _exit(1);
}

} // namespace

void set_display_lost_handler(DisplayLostHandler h) { handler = h; }

int32 add_display_lost_action(std::function<void()> action)
{
  std::lock_guard<std::mutex> guard(actionsMutex);
  const int32 id = nextAction++;
  actions().emplace(id, std::move(action));
  return id;
}

void remove_display_lost_action(int32 id)
{
  std::lock_guard<std::mutex> guard(actionsMutex);
  actions().erase(id);
}

void watch_display_connections() { XSetIOErrorHandler(connectionLost); }
