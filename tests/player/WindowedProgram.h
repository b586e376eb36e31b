#ifndef TROVIX_WINDOWED_PROGRAM_H
#define TROVIX_WINDOWED_PROGRAM_H

// What the window tests of the real trovix (play, studio) share: the user's hands (xdotool)
// and the program running in its directory, ended when a test fails.
#include "FormUser.h"
#include "HostTestSupport.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// xdotool as a user's hands; tried again when it could not reach the X server (which,
// under load, may turn a connection away that comes right after another one).
inline void act(const std::string& arguments)
{
  const std::string command = "xdotool " + arguments;
  int status = -1;
  for (int i = 0; i < 10 && status != 0; i++) {
    if (i > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    status = std::system(command.c_str());
  }
  EXPECT_EQ(status, 0) << command;
}

// trovix with `args`, run in `dir` (its output in dir/.stdout and dir/.stderr), killed at
// the end of the test if it is still running.
class WindowedProgram {
public:
  WindowedProgram(const std::string& dir, const std::vector<std::string>& args,
                  const std::vector<std::string>& environment = {})
    : dir(dir), pid(startProgram(TROVIX_BINARY, args, dir, testAddOnPath(), environment))
  {
  }
  ~WindowedProgram()
  {
    if (pid > 0 && !ended()) {
      kill(pid, SIGKILL); // never leave a window behind a failed test
      waitpid(pid, nullptr, 0);
    }
  }
  WindowedProgram(const WindowedProgram&) = delete;
  WindowedProgram& operator=(const WindowedProgram&) = delete;

  bool ended()
  {
    if (result)
      return true;
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) {
      result = std::make_unique<RunResult>(finishProgram(pid, dir));
      return true;
    }
    return false;
  }
  // Waits for the program to end (killing it after 20 s).
  RunResult finish()
  {
    if (!eventually([&] { return ended(); })) {
      ADD_FAILURE() << "trovix did not end";
      kill(pid, SIGKILL);
      eventually([&] { return ended(); });
    }
    return result ? *result : RunResult{};
  }
  std::string errors() const { return fileText(dir + "/.stderr"); }

private:
  std::string dir;
  pid_t pid = 0;
  std::unique_ptr<RunResult> result;
};

#endif
