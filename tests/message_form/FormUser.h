#ifndef TROVIX_FORM_USER_H
#define TROVIX_FORM_USER_H

// What a user does with a form on the test run's X display: waiting, clicking and typing
// with xdotool. Forms open at (100, 100): rows are 24 apart below the "Close" button.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

// Waits, up to 20 s, for something that happens in other threads or in the X server.
inline bool eventually(const std::function<bool()>& condition, int tries = 400)
{
  for (int i = 0; i < tries; i++) {
    if (condition())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

inline void xdotool(const std::string& arguments)
{
  const std::string command = "xdotool " + arguments;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Runs `open` (or a trovix edit) on a thread of its own; when a check fails midway the
// forms still open are closed with their "Close" buttons, so the thread can be joined.
class UserThread {
public:
  explicit UserThread(std::function<void()> work)
    : fThread([this, work = std::move(work)] {
        work();
        fDone = true;
      })
  {
  }
  ~UserThread()
  {
    for (int i = 0; i < 10 && !fDone; i++) {
      std::system("xdotool mousemove 200 108 click 1");
      eventually([this] { return fDone.load(); }, 40);
    }
    if (!fDone)
      std::_Exit(1); // a form that will not close: nothing left to clean up safely
    fThread.join();
  }
  bool done() const { return fDone; }

private:
  std::atomic<bool> fDone{false};
  std::thread fThread;
};

// The screen point in the middle of the text field of row `row`.
inline std::string fieldAt(int row) { return "250 " + std::to_string(100 + 24 * row + 35); }
inline const std::string kClose = "200 108";

// Clicks into the row's field, replaces its text and commits it with Enter.
inline void typeInto(int row, const std::string& text)
{
  xdotool("mousemove " + fieldAt(row) + " click 1");
  xdotool("key ctrl+a BackSpace");
  if (!text.empty())
    xdotool("type --delay 20 '" + text + "'");
  xdotool("key Return");
}

#endif
