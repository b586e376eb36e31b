// The trovix command under bad input and failing output: every failure is one line on
// stderr and a non-zero exit, and nothing half-written is left behind.
#include "ReliabilitySupport.h"

#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace reliability;
namespace fs = std::filesystem;

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");

struct BadDocument {
  const char* name;
  int32 layers;
  std::vector<HandEvent> events;
};

class HandMadeDocument : public testing::TestWithParam<BadDocument> {};

TEST_P(HandMadeDocument, IsRejectedByInfoAndRender)
{
  TempDir tmp;
  const std::string doc = tmp.file("bad.trovix");
  writeDocument(doc, GetParam().layers, GetParam().events);
  const std::string before = readText(doc);
  for (const std::string command : {"info", "render --output null"}) {
    const Outcome run = trovix(tmp, command + " " + quoted(doc));
    EXPECT_EQ(run.exitCode, 1) << command << ": " << run.err;
    expectOneErrorLine(run);
  }
  EXPECT_EQ(readText(doc), before);
}

INSTANTIATE_TEST_SUITE_P(
    Trovix, HandMadeDocument,
    testing::Values(BadDocument{"StartFarOut", 2, {{0, 1e300, 1.0}}},
                    BadDocument{"EndFarOut", 2, {{0, 0.0, 1e300}}},
                    BadDocument{"StartNaN", 2, {{0, kNaN, 1.0}}},
                    BadDocument{"DurationNaN", 2, {{0, 0.0, kNaN}}},
                    BadDocument{"DurationInfinite", 2, {{0, 0.0, kInf}}},
                    BadDocument{"DurationNegative", 2, {{0, 0.0, -5.0}}},
                    BadDocument{"DurationZero", 2, {{0, 0.0, 0.0}}},
                    BadDocument{"DurationLostInTheStart", 2, {{0, 999999.0, 1e-11}, {0, 1e-11, 1.0}}},
                    BadDocument{"Overlapping", 2, {{0, 0.0, 2.0}, {0, 1.0, 1.0}}},
                    BadDocument{"LayerOutside", 2, {{5, 0.0, 1.0}}},
                    BadDocument{"LayerNegative", 2, {{-1, 0.0, 1.0}}},
                    BadDocument{"NoLayers", 0, {}},
                    BadDocument{"TooManyLayers", 1025, {}}),
    [](const testing::TestParamInfo<BadDocument>& info) { return std::string(info.param.name); });

TEST(Trovix, RejectsFilesThatAreNoDocument)
{
  TempDir tmp;
  const std::string doc = tmp.file("good.trovix");
  writeDocument(doc, 2, {{0, 0.0, 1.0}});
  const std::string whole = readText(doc);
  const std::string contents[] = {"", "not a document at all", whole.substr(0, whole.size() / 2),
                                  whole.substr(0, whole.size() - 1)};
  for (const std::string& content : contents) {
    const std::string bad = tmp.file("bad.trovix");
    writeText(bad, content);
    const Outcome run = trovix(tmp, "info " + quoted(bad));
    EXPECT_EQ(run.exitCode, 1) << content.size() << " bytes: " << run.err;
    expectOneErrorLine(run);
  }
}

// Values on the command line beyond the limits, or not numbers at all.
TEST(Trovix, RejectsAbsurdCommandLineValues)
{
  TempDir tmp;
  const std::string doc = tmp.file("doc.trovix");
  writeDocument(doc, 2, {{0, 0.0, 1.0}});
  const std::string frame = quoted(tmp.file("frame.png"));
  const std::string renders[] = {
      "render --output null --size 16385x10",  "render --output null --size 16384x16385",
      "render --output null --size 0x10",      "render --output null --size -4x10",
      "render --output null --fps 0",          "render --output null --fps nan",
      "render --output null --fps 1e9",        "render --output null --from nan",
      "render --output null --to 1e300",       "render --output null --jobs 0",
      "render --output null --jobs 100000",    "frame --at nan -o " + frame,
      "frame --at 0 --size 99999x99999 -o " + frame,
  };
  for (const std::string& command : renders) {
    const std::string arguments = command.substr(0, command.find(' ')) + " " + quoted(doc) +
                                  command.substr(command.find(' '));
    const Outcome run = trovix(tmp, arguments);
    EXPECT_EQ(run.exitCode, 1) << arguments << ": " << run.err;
    expectOneErrorLine(run);
  }
  EXPECT_FALSE(fs::exists(tmp.file("frame.png")));
}

TEST(Trovix, RejectsOverlongFormulas)
{
  TempDir tmp;
  const std::string doc = tmp.file("doc.trovix");
  ASSERT_EQ(trovix(tmp, "new " + quoted(doc)).exitCode, 0);
  ASSERT_EQ(trovix(tmp, "add " + quoted(doc) + " --layer 0 --at 0 --duration 1 --effect Reposition").exitCode, 0);
  const std::string before = readText(doc);
  const Outcome run = trovix(tmp, "set " + quoted(doc) + " --event 0 " + quoted("TOP=" + std::string(5000, ' ') + "1"));
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("longer than 4096 characters"), std::string::npos) << run.err.substr(0, 200);
  EXPECT_EQ(readText(doc), before);
  // Within the limit, blanks are fine.
  EXPECT_EQ(trovix(tmp, "set " + quoted(doc) + " --event 0 " + quoted("TOP=" + std::string(4000, ' ') + "1")).exitCode, 0);
}

TEST(Trovix, ImportRejectsScenesBeyondTheLimits)
{
  TempDir tmp;
  const std::string scenes[] = {
      R"({"layers": 1025, "events": []})",
      R"({"layers": 0, "events": []})",
      R"({"layers": 2, "events": [{"layer": 0, "start": 1e300, "duration": 1, "effect": "One color"}]})",
      R"({"layers": 2, "events": [{"layer": 0, "start": 0, "duration": -1, "effect": "One color"}]})",
      R"({"layers": 2, "events": [{"layer": 0, "start": 0, "duration": 1e999, "effect": "One color"}]})",
      R"({"layers": 2, "events": [{"layer": 0, "start": 0, "duration": 1, "effect": "Reposition",)"
      R"( "parameters": {"TOP": ")" + std::string(5000, ' ') + R"(1"}}]})",
      R"({"layers": 2, "events": [{"layer": 0, "start": 0, "duration": 1, "effect": "One color",)"
      R"( "parameters": {"FILLCOLOR": "red"}}]})",
  };
  for (const std::string& scene : scenes) {
    writeText(tmp.file("scene.json"), scene);
    const Outcome run = trovix(tmp, "import " + quoted(tmp.file("scene.json")) + " " + quoted(tmp.file("doc.trovix")));
    EXPECT_EQ(run.exitCode, 1) << scene.substr(0, 120) << ": " << run.err.substr(0, 200);
    EXPECT_EQ(run.err.rfind("trovix: ", 0), 0u) << run.err.substr(0, 200);
    EXPECT_FALSE(fs::exists(tmp.file("doc.trovix")));
  }
}

// A full disk, imitated by a file size limit (writes past it fail with EFBIG).
TEST(Trovix, FullDiskIsAnErrorAndLeavesNoFile)
{
  TempDir tmp;
  const std::string doc = tmp.file("doc.trovix");
  writeDocument(doc, 2, {{0, 0.0, 1.0}});
  const std::string limit = "trap '' XFSZ; ulimit -f 4;";  // 4 blocks of 512 bytes
  const Outcome frame = trovix(tmp, "frame " + quoted(doc) + " --at 0.5 --size 400x300 -o " +
                                    quoted(tmp.file("frame.png")), limit);
  EXPECT_EQ(frame.exitCode, 3) << frame.err;
  expectOneErrorLine(frame);
  EXPECT_FALSE(fs::exists(tmp.file("frame.png")));

  // A document that no longer fits (512 bytes allowed) keeps its old content.
  const std::string before = readText(doc);
  const Outcome add = trovix(tmp, "add " + quoted(doc) + " --layer 1 --at 0 --duration 1 --effect Reposition",
                             "trap '' XFSZ; ulimit -f 1;");
  EXPECT_EQ(add.exitCode, 3) << add.err;
  expectOneErrorLine(add);
  EXPECT_EQ(readText(doc), before);
  // No temporary file is left beside the document.
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(fs::path(doc).parent_path()))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"doc.trovix", "stderr", "stdout"}));
}

// Writing to /dev/full: every write fails with ENOSPC.
TEST(Trovix, OutputToAFullDeviceIsAnError)
{
  if (!fs::exists("/dev/full"))
    GTEST_SKIP() << "no /dev/full";
  TempDir tmp;
  const std::string doc = tmp.file("doc.trovix");
  writeDocument(doc, 2, {{0, 0.0, 1.0}});
  for (const std::string command : {"export ", "info ", "info --json "}) {
    const Outcome run = trovix(tmp, command + quoted(doc), "", "/dev/full");
    EXPECT_EQ(run.exitCode, 3) << command << run.err;
    expectOneErrorLine(run);
  }
}

// A long png render (minutes in all) started in the background, stderr to `err`;
// returns once its first frame is on disk.
pid_t startLongRender(const std::string& doc, const std::string& frames, const std::string& err)
{
  std::vector<std::string> args = {TROVIX_BINARY, "--addons", TROVIX_ADDON_DIR, "render", doc, "--output",
                                   "png", "-o", frames, "--size", "16x16", "--to", "1000", "--jobs", "1"};
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t child = -1;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0)
    return -1;
  for (;;) {
    std::error_code ignored;
    if (fs::is_directory(frames, ignored) && !fs::is_empty(frames, ignored))
      return child;
    int status = 0;
    if (waitpid(child, &status, WNOHANG) != 0)
      return -1;  // ended before its first frame
    usleep(1000);
  }
}

// The exit code of the child, or 128 + the signal that ended it.
int exitCodeOf(pid_t child)
{
  int status = 0;
  if (waitpid(child, &status, 0) != child)
    return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Ctrl-C during a render: the render stops after a frame, says how many frames it
// wrote, and exits with 130; the frames on disk are exactly those.
TEST(Trovix, InterruptStopsAtAFrameAndSaysHowManyWereWritten)
{
  TempDir tmp;
  const std::string doc = tmp.file("doc.trovix");
  writeDocument(doc, 2, {{0, 0.0, 1.0}});
  const std::string frames = tmp.file("frames");
  const std::string err = tmp.file("stderr");
  const pid_t child = startLongRender(doc, frames, err);
  ASSERT_GT(child, 0) << readText(err);
  kill(child, SIGINT);
  EXPECT_EQ(exitCodeOf(child), 130);
  const std::string message = readText(err);
  const size_t at = message.find("interrupted after ");
  ASSERT_NE(at, std::string::npos) << message;
  const long written = std::strtol(message.c_str() + at + 18, nullptr, 10);
  EXPECT_GT(written, 0);
  long onDisk = 0;
  for (const auto& entry : fs::directory_iterator(frames))
    onDisk += entry.path().extension() == ".png" ? 1 : 0;
  EXPECT_EQ(onDisk, written) << message;
}

// A long render into a file of its own, started in the background with its progress
// written to `progress`; returns once a frame is done.
pid_t startLongFileRender(std::vector<std::string> options, const std::string& progress, const std::string& err)
{
  std::vector<std::string> args = {TROVIX_BINARY, "--addons", TROVIX_ADDON_DIR, "render"};
  args.insert(args.end(), options.begin(), options.end());
  for (const char* more : {"--jobs", "1", "--progress"})
    args.push_back(more);
  args.push_back(progress);
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t child = -1;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0)
    return -1;
  for (;;) {
    const std::string text = readText(progress);
    const size_t at = text.rfind("frame=");
    if (at != std::string::npos && std::strtol(text.c_str() + at + 6, nullptr, 10) > 0)
      return child;
    int status = 0;
    if (waitpid(child, &status, WNOHANG) != 0)
      return -1; // ended before its first frame
    usleep(1000);
  }
}

// Interrupted (SIGINT or SIGTERM) while writing a movie or a checksum file: the file
// there stays as it was; what was written is finished into the partial file beside it,
// which the one line names; the partial movie plays the frames written. A FIFO under the
// partial name is neither written into nor replaced: the next free name takes the frames.
TEST(Trovix, InterruptedRenderKeepsItsFramesBesideTheTarget)
{
  struct Case {
    std::string output, target, partial;
    int signal;
    bool fifoAtPartialName = false;
  };
  for (const Case& c : {Case{"movie", "part.avi", "part.avi.partial", SIGINT},
                        Case{"movie", "show.mp4", "show.mp4.partial", SIGTERM},
                        Case{"crc", "sums.crc", "sums.crc.partial", SIGINT},
                        Case{"movie", "X.mp4", "X.mp4.partial-2", SIGTERM, true},
                        Case{"crc", "X.crc", "X.crc.partial-2", SIGTERM, true}}) {
    SCOPED_TRACE(c.target);
    TempDir tmp;
    const std::string doc = tmp.file("doc.trovix");
    writeDocument(doc, 2, {{0, 0.0, 1000.0}});
    writeText(tmp.file(c.target), "what was there");
    if (c.fifoAtPartialName) {
      ASSERT_EQ(mkfifo(tmp.file(c.target + ".partial").c_str(), 0644), 0);
    }
    const std::string err = tmp.file("stderr");
    const pid_t child = startLongFileRender({doc, "--output", c.output, "-o", tmp.file(c.target), "--size", "64x48",
                                             "--to", "1000", "--fps", "100"},
                                            tmp.file("progress"), err);
    ASSERT_GT(child, 0) << readText(err);
    kill(child, c.signal);
    EXPECT_EQ(exitCodeOf(child), 130);
    const std::string message = readText(err);
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    const size_t at = message.find("trovix: interrupted after ");
    ASSERT_NE(at, std::string::npos) << message;
    const long written = std::strtol(message.c_str() + at + 26, nullptr, 10);
    EXPECT_GT(written, 0);
    const std::string where = c.output == "crc" ? "; their checksums are in " : "; they are in ";
    EXPECT_NE(message.find(" frames" + where + tmp.file(c.partial) + "; " + tmp.file(c.target) +
                           " is left as it was\n"),
              std::string::npos)
        << message;
    EXPECT_EQ(readText(tmp.file(c.target)), "what was there");
    if (c.output == "crc") {
      const std::string lines = readText(tmp.file(c.partial));
      EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), written);
    } else {
      const std::string probe = "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                "stream=nb_read_frames -of csv=p=0 '" + tmp.file(c.partial) + "' 2>&1";
      FILE* pipe = popen(probe.c_str(), "r");
      ASSERT_NE(pipe, nullptr);
      char line[256] = {};
      const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
      pclose(pipe);
      ASSERT_TRUE(read);
      EXPECT_EQ(std::strtol(line, nullptr, 10), written) << line << message;
    }
    for (const auto& entry : fs::directory_iterator(tmp.file("")))
      EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    if (c.fifoAtPartialName) {
      EXPECT_TRUE(fs::is_fifo(tmp.file(c.target + ".partial")));
    }
  }
}

// A disk that fills while a movie or the checksums are written: an error, the file
// there as it was, nothing half written beside it.
TEST(Trovix, FullDiskUnderAMovieLeavesTheTargetAsItWas)
{
  for (const std::string output : {"movie", "crc"}) {
    SCOPED_TRACE(output);
    TempDir tmp;
    const std::string doc = tmp.file("doc.trovix");
    writeDocument(doc, 2, {{0, 0.0, 40.0}});
    const std::string target = tmp.file(output == "crc" ? "sums.crc" : "show.avi");
    writeText(target, "what was there");
    const Outcome run = trovix(tmp, "render " + quoted(doc) + " --output " + output + " -o " + quoted(target) +
                                        " --size 64x48 --to 40 --fps 100",
                               "trap '' XFSZ; ulimit -f 64;"); // 32 KiB
    EXPECT_EQ(run.exitCode, 3) << run.err;
    expectOneErrorLine(run);
    EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
    EXPECT_EQ(readText(target), "what was there");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(tmp.file("")))
      left.push_back(entry.path().filename().string());
    std::vector<std::string> expected = {"doc.trovix", fs::path(target).filename().string(), "stderr", "stdout"};
    std::sort(left.begin(), left.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
  }
}

// A finished movie removes what renders of it that were killed outright (SIGKILL, a file
// size limit) left beside it, and nothing that a living writer holds or is making.
TEST(Trovix, FinishedMovieRemovesWhatKilledRendersLeft)
{
  TempDir tmp;
  const std::string doc = tmp.file("doc.trovix");
  writeDocument(doc, 2, {{0, 0.0, 1.0}});
  writeText(tmp.file(".show.avi.tmp-Killed"), "half a movie");
  writeText(tmp.file(".show.avi.tmp-Making"), "");
  writeText(tmp.file(".show.avi.tmp-Living"), "a movie being written");
  const int living = open(tmp.file(".show.avi.tmp-Living").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(living, 0);
  ASSERT_EQ(flock(living, LOCK_EX), 0);
  const Outcome run = trovix(tmp, "render " + quoted(doc) + " --output movie -o " + quoted(tmp.file("show.avi")) +
                                      " --size 64x48 --to 0.1");
  close(living);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_FALSE(fs::exists(tmp.file(".show.avi.tmp-Killed")));
  EXPECT_TRUE(fs::exists(tmp.file(".show.avi.tmp-Making")));
  EXPECT_TRUE(fs::exists(tmp.file(".show.avi.tmp-Living")));
  EXPECT_TRUE(fs::exists(tmp.file("show.avi")));
}

// The output directory removed during a render: an error about the output, the
// document untouched.
TEST(Trovix, OutputDirectoryRemovedDuringARenderIsAnError)
{
  TempDir tmp;
  const std::string doc = tmp.file("doc.trovix");
  writeDocument(doc, 2, {{0, 0.0, 1.0}});
  const std::string before = readText(doc);
  const std::string frames = tmp.file("frames");
  const std::string err = tmp.file("stderr");
  const pid_t child = startLongRender(doc, frames, err);
  ASSERT_GT(child, 0) << readText(err);
  // The render keeps writing frames while the directory goes: removing can race with
  // a new file, so try until the directory is gone.
  std::error_code ignored;
  for (int attempt = 0; attempt < 100 && fs::exists(frames); attempt++)
    fs::remove_all(frames, ignored);
  EXPECT_EQ(exitCodeOf(child), 3);
  // The render runs far past the document's one second, which is said first.
  std::string message = readText(err);
  const std::string gap = "trovix: " + doc + ": warning: no layer has an event from 1 to ";
  if (message.rfind(gap, 0) == 0)
    message.erase(0, message.find('\n') + 1);
  EXPECT_EQ(message.rfind("trovix: " + frames, 0), 0u) << message;
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  EXPECT_EQ(readText(doc), before);
}

} // namespace
