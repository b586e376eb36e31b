#ifndef TROVIX_FORM_USER_H
#define TROVIX_FORM_USER_H

// What a user does with a form on the test run's X display: waiting, clicking and typing
// with xdotool. Forms open at (100, 100), a nested form beside its parent at (309, 100):
// rows are 24 apart below the "Close" button.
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
      std::system("xdotool mousemove 409 108 click 1 mousemove 200 108 click 1");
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

// The left edge of a form, and of the form nested in it.
inline constexpr int kFormLeft = 100;
inline constexpr int kNestedLeft = 309;

// The screen point in the middle of the text field of row `row` of the form at `left`.
inline std::string fieldAt(int row, int left = kFormLeft)
{
  return std::to_string(left + 150) + " " + std::to_string(100 + 24 * row + 35);
}
inline std::string closeOf(int left) { return std::to_string(left + 100) + " 108"; }
inline const std::string kClose = closeOf(kFormLeft);

// Clicks into the row's field, replaces its text and commits it with Enter.
inline void typeInto(int row, const std::string& text, int left = kFormLeft)
{
  xdotool("mousemove " + fieldAt(row, left) + " click 1");
  xdotool("key ctrl+a BackSpace");
  if (!text.empty())
    xdotool("type --delay 20 '" + text + "'");
  xdotool("key Return");
}

#endif
