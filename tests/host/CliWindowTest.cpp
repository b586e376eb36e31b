// render --output window under a real X display (Xvfb in the test run): the command ends
// at once with --no-wait, and otherwise when the user closes the window.
#include "CloseRequest.h"
#include "HostTestSupport.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

namespace {

bool haveDisplay()
{
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && display[0] != '\0';
}

class CliWindow : public ::testing::Test {
protected:
  void SetUp() override
  {
    if (!haveDisplay())
      GTEST_SKIP() << "DISPLAY is not set: run under xvfb-run to test the window output";
    trovixOk({"new", "a.demo", "--layers", "1"}, dir.path(""));
    trovixOk({"add", "a.demo", "--layer", "0", "--at", "0", "--duration", "1", "--effect", "OneColor", "--set",
              "FILLCOLOR=0,1,0,0"},
             dir.path(""));
  }
  // The id of the window of that title, 0 while there is none.
  unsigned long windowNamed(const std::string& title)
  {
    const RunResult r = shell("xwininfo -name '" + title + "'", probe.path(""));
    const size_t at = r.out.find("Window id: ");
    return r.code == 0 && at != std::string::npos ? std::strtoul(r.out.c_str() + at + 11, nullptr, 16) : 0;
  }
  TempDir dir;
  TempDir probe;
};

TEST_F(CliWindow, NoWaitEndsWithTheLastFrame)
{
  const RunResult r = trovixOk({"render", "a.demo", "--output", "window", "--fps", "20", "--to", "0.2", "--no-wait"},
                               dir.path(""));
  EXPECT_NE(r.out.find("a.demo: rendered 4 frames"), std::string::npos) << r.out;
}

// The command shows the last frame until the window is closed, as a window manager asks
// when the user clicks the close box.
TEST_F(CliWindow, WaitsUntilTheWindowIsClosed)
{
  const pid_t pid = startProgram(TROVIX_BINARY, {"render", "a.demo", "--output", "window", "--fps", "20", "--to", "0.2"},
                                 dir.path(""));
  ASSERT_GT(pid, 0);
  unsigned long window = 0;
  for (int i = 0; i < 600 && window == 0; i++) { // a generous limit for a slow machine
    window = windowNamed("Window: 4");
    if (window == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_NE(window, 0u) << fileText(dir.path(".stderr"));
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "trovix ended while its window was open";
  // The window refuses to close until the output is closed after the last frame, as a
  // user who clicks too early sees: ask again until trovix has ended.
  siginfo_t ended{};
  bool closed = false;
  for (int i = 0; i < 600 && !closed; i++) {
    ended.si_pid = 0;
    closed = waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == pid;
    if (!closed) {
      requestClose(window);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  if (!closed)
    kill(pid, SIGKILL); // never leave the test waiting for a window that did not close
  EXPECT_TRUE(closed) << "trovix did not end when its window was asked to close";
  const RunResult r = finishProgram(pid, dir.path(""));
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("a.demo: rendered 4 frames"), std::string::npos) << r.out;
}

} // namespace
