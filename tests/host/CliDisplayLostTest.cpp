// The X server of a window goes away under play, render --output window and edit: one
// line says so, the command ends with 3 (its output failed), and the player still says
// what it played. Each case has an Xvfb of its own, which the test kills.
#include "HostTestSupport.h"

#include <poll.h>
#include <signal.h>

namespace {

// An X server on a display number it chose itself (-displayfd).
class OwnDisplay {
public:
  OwnDisplay()
  {
    int fds[2];
    if (pipe(fds) != 0)
      return;
    const std::string fd = std::to_string(fds[1]);
    // -noreset: else the server resets when its last client leaves (the test's own looks
    // at it, trovix's check of the display), and a window opened meanwhile cannot connect.
    std::vector<std::string> argv{"Xvfb", "-displayfd", fd, "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset"};
    std::vector<char*> args;
    for (std::string& a : argv)
      args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid, "Xvfb", &actions, nullptr, args.data(), environ) != 0)
      pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    // The number comes with its line end in a write of its own: the pipe stays open
    // until then, else the server fails to write it and ends.
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    char c = 0;
    while (pid > 0 && number.size() < 16 && poll(&ready, 1, 20000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
      number += c;
    if (c == '\n' && !number.empty())
      display = ":" + number;
    close(fds[0]);
  }
  ~OwnDisplay() { end(); }
  void end()
  {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
      pid = 0;
    }
  }
  std::string display;

private:
  pid_t pid = 0;
};

// The number of windows the display shows.
int shownWindows(const TempDir& dir, const std::string& display)
{
  const RunResult r = shell("xdotool search --onlyvisible --name '' | wc -l", dir.path(""), {"DISPLAY=" + display});
  return std::atoi(r.out.c_str());
}

TEST(CliDisplayLost, TheCommandSaysSoAndEndsWithThree)
{
  struct Case {
    std::vector<std::string> args;
    std::string firstLines; // what stderr holds before the line about the display
  };
  const std::vector<Case> cases = {
      {{"play", "a.demo"}, "played "},
      {{"render", "a.demo", "--output", "window", "--fps", "20"}, ""},
      {{"edit", "a.demo", "--event", "0"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    TempDir dir;
    trovixOk({"new", "a.demo", "--layers", "2"}, dir.path(""));
    trovixOk({"add", "a.demo", "--layer", "0", "--at", "0", "--duration", "60", "--effect", "One color"}, dir.path(""));
    const std::string before = fileText(dir.path("a.demo"));
    OwnDisplay x;
    ASSERT_FALSE(x.display.empty()) << "Xvfb did not start";
    const int windows = shownWindows(dir, x.display);
    TempDir run; // the command's output files
    const pid_t pid = startProgram(TROVIX_BINARY, c.args, dir.path(""), testAddOnPath(), {"DISPLAY=" + x.display});
    ASSERT_GT(pid, 0);
    bool shown = false;
    for (int i = 0; i < 400 && !shown; i++) { // up to 20 s for a slow machine
      shown = shownWindows(run, x.display) > windows;
      if (!shown)
        usleep(50000);
    }
    EXPECT_TRUE(shown) << fileText(dir.path(".stderr"));
    x.end();
    const RunResult r = finishProgram(pid, dir.path(""));
    EXPECT_EQ(r.code, 3) << r.err;
    const std::string line = "trovix: display \"" + x.display +
                             "\": the connection to it was lost (its X server ended or was cut off)\n";
    ASSERT_GE(r.err.size(), line.size()) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - line.size()), line) << r.err;
    EXPECT_EQ(r.err.substr(0, c.firstLines.size()), c.firstLines) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), c.firstLines.empty() ? 1 : 2) << r.err;
    EXPECT_EQ(fileText(dir.path("a.demo")), before);
  }
}

} // namespace
