// The real trovix binary short of memory and interrupted inside a long frame: one line
// and its exit code, never an abort, and soon.
#include "HostTestSupport.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Address space limits (ulimit -v) mean nothing to a sanitizer's runtime, which maps
// terabytes of shadow memory.
bool underSanitizer()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  return true;
#endif
#endif
  return false;
}

// The last line of a text that ends with a line break, with its break.
std::string lastLine(const std::string& text)
{
  const size_t start = text.size() < 2 ? std::string::npos : text.rfind('\n', text.size() - 2);
  return start == std::string::npos ? text : text.substr(start + 1);
}

// Memory running out on a render thread (the add-on throws std::bad_alloc for the lower
// half of the frame) ends every rendering command the same way, leaving no output.
TEST(CliResources, OutOfMemoryOnARenderThreadEndsTheCommand)
{
  TempDir dir;
  trovixOk({"new", "a.demo", "--layers", "2"}, dir.path(""));
  trovixOk({"add", "a.demo", "--layer", "0", "--at", "0", "--duration", "2", "--effect", "No memory"}, dir.path(""));
  const std::vector<std::vector<std::string>> commands = {
      {"frame", "a.demo", "--at", "1", "-o", "a.png"},
      {"render", "a.demo", "--output", "crc", "-o", "a.crc"},
      {"render", "a.demo", "--output", "crc"},
      {"render", "a.demo", "--output", "png", "-o", "frames"},
      {"render", "a.demo", "--output", "null"},
  };
  for (std::vector<std::string> command : commands) {
    command.insert(command.end(), {"--size", "64x48", "--jobs", "3"});
    const RunResult r = trovix(command, dir.path(""));
    EXPECT_EQ(r.code, 3) << command[3] << ": " << r.err;
    EXPECT_EQ(r.err, "trovix: not enough memory\n") << command[3];
  }
  EXPECT_FALSE(fs::exists(dir.path("a.png")));
  EXPECT_FALSE(fs::exists(dir.path("a.crc")));
  EXPECT_TRUE(!fs::exists(dir.path("frames")) || fs::is_empty(dir.path("frames")));
}

// The JSON reader of import short of memory: a scene of six million empty lists (18 MB
// of text, some 400 MB parsed) under a 300 MB address space.
TEST(CliResources, OutOfMemoryWhileAJsonSceneIsRead)
{
  if (underSanitizer())
    GTEST_SKIP() << "address space limits do not apply under a sanitizer";
  TempDir dir;
  std::string scene = "{\"x\": [";
  for (int list = 0; list < 60; list++) {
    scene += list == 0 ? "[[]" : "], [[]";
    for (int i = 1; i < 100000; i++)
      scene += ",[]";
  }
  scene += "]]}";
  writeText(dir.path("big.json"), scene);
  const RunResult r = shell("ulimit -v 300000; exec \"$TROVIX\" import big.json big.demo", dir.path(""));
  EXPECT_EQ(r.code, 3) << r.err;
  EXPECT_EQ(lastLine(r.err), "trovix: not enough memory\n");
  EXPECT_FALSE(fs::exists(dir.path("big.demo")));
}

// frame keeps the picture as its RGB bytes only (3 bytes a point, not 32 of colours
// besides): a 4096x4096 frame (50 MB of bytes; 537 MB of colours more before) fits an
// 800 MB address space.
TEST(CliResources, FrameMemoryIsWhatThePictureNeeds)
{
  if (underSanitizer())
    GTEST_SKIP() << "address space limits do not apply under a sanitizer";
  TempDir dir;
  trovixOk({"new", "a.demo", "--layers", "1"}, dir.path(""));
  trovixOk({"add", "a.demo", "--layer", "0", "--at", "0", "--effect", "One color", "--set", "FILLCOLOR=0,0.5,1,0"},
           dir.path(""));
  const RunResult r = shell(
      "ulimit -v 800000; exec \"$TROVIX\" frame a.demo --at 0.25 --size 4096x4096 --jobs 2 -o a.png", dir.path(""));
  EXPECT_EQ(r.code, 0) << r.err;
  const std::string png = fileText(dir.path("a.png"));
  ASSERT_GT(png.size(), 24u);
  // IHDR: width and height, big-endian, at bytes 16 and 20.
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x10\0\0\0\x10\0", 8));
}

// a.demo: one layer of One color.
void makeOneColour(const TempDir& dir)
{
  trovixOk({"new", "a.demo", "--layers", "1"}, dir.path(""));
  trovixOk({"add", "a.demo", "--layer", "0", "--at", "0", "--effect", "One color"}, dir.path(""));
}

// A movie whose encoder cannot fit is refused before anything is written, in one line
// that says how much it would take: VP9 at 8192x8192 takes about 8 GB, more than a 6 GiB
// address space holds. A small movie under the same limit is made.
TEST(CliResources, MoviesThatCannotFitAreRefusedAtOnce)
{
  if (underSanitizer())
    GTEST_SKIP() << "address space limits do not apply under a sanitizer";
  TempDir dir;
  makeOneColour(dir);
  struct Case {
    std::string file, codec;
  };
  for (const Case& c : {Case{"big.webm", "VP9"}, Case{"big.mp4", "H.264"}, Case{"big.mkv", "FFV1"}}) {
    SCOPED_TRACE(c.file);
    const RunResult r = shell("ulimit -v 6291456; exec \"$TROVIX\" render a.demo --output movie --size 8192x8192 "
                              "--to 0.04 -o " + c.file,
                              dir.path(""));
    EXPECT_EQ(r.code, 3) << r.err;
    const std::string start = "trovix: " + c.file + ": not enough memory for " + c.codec + " at 8192x8192: about ";
    EXPECT_EQ(r.err.substr(0, start.size()), start) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  for (const auto& entry : fs::directory_iterator(dir.path(""))) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "a.demo" || name == ".stdout" || name == ".stderr") << name << " left behind";
  }
  const RunResult small = shell(
      "ulimit -v 6291456; exec \"$TROVIX\" render a.demo --output movie --size 64x48 --to 0.2 -o small.webm",
      dir.path(""));
  EXPECT_EQ(small.code, 0) << small.err;
}

// A frame that does not fit the address space ends the render with one line, never
// with glibc's end of the process: the render threads make their malloc arenas and
// their thread-local buffers when they start, before the frame is allocated (glibc ends
// the process when it cannot register a thread_local's destructor: before, 16384x16384
// frames under 2 GB ended so one time in two).
TEST(CliResources, AFrameTooLargeForTheAddressSpaceNeverAborts)
{
  if (underSanitizer())
    GTEST_SKIP() << "address space limits do not apply under a sanitizer";
  TempDir dir;
  makeOneColour(dir);
  for (int run = 0; run < 4; run++) {
    const RunResult r = shell("ulimit -v 2097152; exec \"$TROVIX\" render a.demo --output png --size 16384x16384 "
                              "--jobs 15 --to 0.04 -o frames",
                              dir.path(""));
    EXPECT_EQ(r.code, 3) << r.err;
    EXPECT_EQ(r.err, "trovix: not enough memory\n");
  }
}

// The number of threads of a running process.
int threadsOf(pid_t pid)
{
  std::error_code error;
  int count = 0;
  for (fs::directory_iterator it("/proc/" + std::to_string(pid) + "/task", error), end; !error && it != end;
       it.increment(error))
    count++;
  return count;
}

// Waits for the child to end, at most `bound`; -1 (and the child killed) when it did not.
int waitAtMost(pid_t child, std::chrono::seconds bound, int& status)
{
  const auto until = std::chrono::steady_clock::now() + bound;
  while (std::chrono::steady_clock::now() < until) {
    if (waitpid(child, &status, WNOHANG) == child)
      return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return -1;
}

// A document whose frames take very long: a tree of Cross fades six deep over a colour,
// each layer fading between two looks at the one beneath (64 requests a point). A
// 16384x16384 frame of it takes many minutes.
void makeSlowTree(const TempDir& dir)
{
  trovixOk({"new", "tree.demo", "--layers", "7"}, dir.path(""));
  trovixOk({"add", "tree.demo", "--layer", "0", "--at", "0", "--duration", "10", "--effect", "One color"},
           dir.path(""));
  for (int layer = 1; layer < 7; layer++) {
    const std::string below = std::to_string(layer - 1);
    trovixOk({"add", "tree.demo", "--layer", std::to_string(layer), "--at", "0", "--duration", "10", "--effect",
              "Cross fade", "--set", "FROM=" + below, "--set", "TO=" + below},
             dir.path(""));
  }
}

// Ctrl-C ends a frame that takes long within a row.
TEST(CliResources, InterruptEndsAFrameThatTakesLong)
{
  TempDir dir;
  makeSlowTree(dir);
  constexpr int kJobs = 4;
  const std::vector<std::vector<std::string>> commands = {
      {"render", "tree.demo", "--output", "crc", "-o", "tree.crc", "--size", "16384x16384", "--to", "1"},
      {"frame", "tree.demo", "--at", "1", "-o", "tree.png", "--size", "16384x16384"},
  };
  for (std::vector<std::string> command : commands) {
    command.insert(command.end(), {"--jobs", std::to_string(kJobs)});
    const pid_t child = startProgram(TROVIX_BINARY, command, dir.path(""));
    ASSERT_GT(child, 0);
    // Rendering has begun once the render threads run.
    while (threadsOf(child) < 1 + kJobs && waitpid(child, nullptr, WNOHANG) == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(child, SIGINT);
    int status = 0;
    ASSERT_EQ(waitAtMost(child, std::chrono::seconds(120), status), 0) << command[0] << " did not end";
    const RunResult r = finishProgram(0, dir.path(""));
    if (command[0] == "render") {
      // render stops, says where what it wrote is (beside the checksum file, which stays
      // as it was) and exits with 130.
      ASSERT_TRUE(WIFEXITED(status)) << r.err;
      EXPECT_EQ(WEXITSTATUS(status), 130);
      EXPECT_EQ(r.err, "trovix: interrupted after 0 frames; their checksums are in tree.crc.partial; tree.crc is left "
                       "as it was\n");
      EXPECT_FALSE(fs::exists(dir.path("tree.crc")));
    } else {
      // frame has nothing to finish: the signal ends it as it would any program.
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << r.err;
    }
  }
  EXPECT_FALSE(fs::exists(dir.path("tree.png")));
}

// The signals a process ignores and catches, from /proc/PID/status (bit n-1 of a mask
// stands for signal n).
bool signalIn(pid_t pid, const std::string& mask, int signal)
{
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(mask + ":", 0) == 0)
      return (std::stoull(line.substr(mask.size() + 1), nullptr, 16) >> (signal - 1) & 1) != 0;
  return false;
}

// A render started with a signal ignored (nohup, a job a script runs in the background)
// leaves it ignored: logging out does not interrupt `nohup trovix render`. The others
// are caught as ever.
TEST(CliResources, RenderLeavesIgnoredSignalsIgnored)
{
  TempDir dir;
  makeSlowTree(dir);
  constexpr int kJobs = 2;
  for (const char* ignored : {"", "HUP", "INT"}) {
    SCOPED_TRACE(std::string("ignored: ") + ignored);
    const pid_t child = startProgram(
        "/bin/sh",
        {"-c", (*ignored ? std::string("trap '' ") + ignored + "; " : std::string()) + "exec \"$TROVIX\" render tree.demo --output null --size 16384x16384 --jobs " +
                   std::to_string(kJobs)},
        dir.path(""), testAddOnPath(), {std::string("TROVIX=") + TROVIX_BINARY});
    ASSERT_GT(child, 0);
    // The signals are caught before the render threads start.
    while (threadsOf(child) < 1 + kJobs && waitpid(child, nullptr, WNOHANG) == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::pair<int, const char*> signals[] = {{SIGHUP, "HUP"}, {SIGINT, "INT"}, {SIGTERM, "TERM"}};
    for (const auto& [signal, name] : signals) {
      SCOPED_TRACE(name);
      const bool ignore = std::string(ignored) == name;
      EXPECT_EQ(signalIn(child, "SigIgn", signal), ignore);
      EXPECT_EQ(signalIn(child, "SigCgt", signal), !ignore);
    }
    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitAtMost(child, std::chrono::seconds(120), status), 0) << "render did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130);
  }
}

} // namespace
