// The plug-ins inside the real hosts: FFmpeg's frei0r source and filter, MLT's melt with
// its frei0r producers, filters and transitions, and an installed tree.
#include "HostTestSupport.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <signal.h>
#include <sys/wait.h>
#include <thread>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 16;
constexpr size_t kRgbaBytes = size_t(kWidth) * kHeight * 4;

// FREI0R_PATH for the host; in a sanitizer build the runtime comes first, since neither
// ffmpeg nor melt carries it. MLT does not free everything it made before it exits, so
// melt runs without the leak check; the plug-ins' own memory is checked in the runner
// tests and under ffmpeg.
std::vector<std::string> hostEnvironment(const std::string& frei0rPath = TROVIX_FREI0R_DIR, bool melt = false)
{
  std::vector<std::string> env{"FREI0R_PATH=" + frei0rPath};
  if (std::string(SANITIZER_RUNTIME).size() > 0)
    env.push_back("LD_PRELOAD=" SANITIZER_RUNTIME);
  if (melt) {
    const char* options = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (options ? options : "") + ":detect_leaks=0");
  }
  return env;
}

// The stacks of the threads of a process that hangs (gdb), else what the kernel tells of
// each thread: what the next hang is waiting for.
std::string threadStacks(pid_t pid)
{
  const std::string id = std::to_string(pid);
  const RunResult gdb = finishProgram(
      startProgram("timeout", {"60", "gdb", "-p", id, "-batch", "-ex", "info threads", "-ex", "thread apply all bt 30"},
                   "/tmp"),
      "/tmp");
  if (gdb.code == 0 && gdb.out.find("Thread") != std::string::npos)
    return gdb.out.substr(0, 30000);
  std::string threads;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + id + "/task")) {
    const std::string at = task.path().string();
    threads += task.path().filename().string() + " " + fileText(at + "/comm") + "  waits in " + fileText(at + "/wchan") +
               "\n  " + fileText(at + "/stack").substr(0, 2000) + "\n";
  }
  return "(no gdb) " + threads;
}

size_t threadCount(pid_t pid)
{
  std::error_code error;
  size_t count = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error))
    count++;
  return count;
}

// The file melt's avformat consumer writes ("" when it writes none), as the test's
// arguments name it.
std::string meltTarget(const std::vector<std::string>& args, const std::string& dir)
{
  for (size_t i = 0; i + 1 < args.size(); i++) {
    if (args[i] == "-consumer" && args[i + 1].rfind("avformat:", 0) == 0) {
      const std::string file = args[i + 1].substr(9);
      return file.empty() || file[0] == '/' ? file : dir + "/" + file;
    }
  }
  return "";
}

// How a run of a host program ended: exited (code), hung (ended after the limit, with
// the stacks of its threads and what it wrote), or melt lost in MLT's start race.
struct HostRun {
  RunResult result;
  bool meltStartRace = false;
};

// MLT 7.12's avformat consumer starts its thread before it marks itself running; a
// thread that gets to its loop first sees it stopped and ends at once, writing nothing.
// melt then ends with no frames, or, when the consumer marks itself running after its
// thread has ended, waits for it for ever with no thread but its own (no frame was ever
// asked for, so the plug-ins started none either) while the consumer's file is there.
HostRun watchHost(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
                  const std::string& addOnPath, const std::vector<std::string>& environment)
{
  using Clock = std::chrono::steady_clock;
  const std::string target = program == "melt" ? meltTarget(args, dir) : "";
  const pid_t pid = startProgram(program, args, dir, addOnPath, environment);
  HostRun run;
  if (pid <= 0) {
    run.result.err = "cannot start " + program;
    return run;
  }
  const auto limit = Clock::now() + std::chrono::seconds(120);
  Clock::time_point aloneSince = Clock::time_point::max(); // since when melt has had no thread but its own
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    const bool alone = !target.empty() && threadCount(pid) == 1 && std::filesystem::exists(target);
    if (!alone)
      aloneSince = Clock::time_point::max();
    else if (aloneSince == Clock::time_point::max())
      aloneSince = Clock::now();
    const bool lost = aloneSince != Clock::time_point::max() && Clock::now() - aloneSince > std::chrono::seconds(5);
    if (lost || Clock::now() > limit) {
      const std::string stacks = threadStacks(pid);
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      run.meltStartRace = lost;
      run.result.code = 124;
      run.result.out = fileText(dir + "/.stdout");
      run.result.err = fileText(dir + "/.stderr") + "\n" + program + (lost ? " lost its consumer" : " hung") +
                       " (ended by the test); its threads:\n" + stacks;
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  run.result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.result.out = fileText(dir + "/.stdout");
  run.result.err = fileText(dir + "/.stderr");
  std::error_code error;
  run.meltStartRace = run.result.code == 0 && !target.empty() && std::filesystem::file_size(target, error) == 0;
  return run;
}

// A host program in `dir` (or its subdirectory `in`), ended after two minutes should it
// hang, with the stacks of its threads and what it wrote. melt runs again when it lost
// MLT's start race (watchHost), which comes before it asks any plug-in for anything; the
// last run's story is kept when it loses every time.
RunResult runHost(const std::string& program, const std::vector<std::string>& args, const TempDir& dir,
                  const std::string& addOnPath = TROVIX_ADDON_DIR,
                  const std::vector<std::string>& environment = hostEnvironment(), const std::string& in = "")
{
  HostRun run;
  for (int attempt = 1; attempt <= 3; attempt++) {
    run = watchHost(program, args, dir.path(in), addOnPath, environment);
    if (!run.meltStartRace)
      return run.result;
    std::fprintf(stderr, "melt's avformat consumer ended before it started (MLT's start race), run %d of 3\n", attempt);
  }
  run.result.code = 124;
  return run.result;
}

// ffmpeg reading `input`, the frames out as raw RGBA8888. Its decoders and filters run on
// one thread: their own threads share memory in ways ThreadSanitizer cannot follow.
RunResult ffmpegFrames(const TempDir& dir, const std::vector<std::string>& input, int frames,
                       const std::string& out = "out.rgba")
{
  std::vector<std::string> args{"-nostdin", "-hide_banner", "-loglevel", "error", "-threads", "1", "-filter_threads", "1"};
  args.insert(args.end(), input.begin(), input.end());
  args.insert(args.end(), {"-frames:v", std::to_string(frames), "-f", "rawvideo", "-pix_fmt", "rgba", "-y", out});
  return runHost("ffmpeg", args, dir);
}

// melt playing `producers`, the frames out as raw RGBA8888 of the test's size. None is
// dropped: the frames are rendered on the consumer's thread (real_time=-1), or on that
// many threads of MLT's at once (-N).
RunResult meltFrames(const TempDir& dir, const std::vector<std::string>& producers, const std::string& out,
                     int realTime = -1)
{
  std::vector<std::string> args{"-silent", "-verbose"};
  args.insert(args.end(), producers.begin(), producers.end());
  args.insert(args.end(), {"-consumer", "avformat:" + out, "f=rawvideo", "pix_fmt=rgba",
                           "real_time=" + std::to_string(realTime),
                           "width=" + std::to_string(kWidth), "height=" + std::to_string(kHeight)});
  return runHost("melt", args, dir, TROVIX_ADDON_DIR, hostEnvironment(TROVIX_FREI0R_DIR, true));
}

std::vector<std::string> rgbaFrames(const std::string& path)
{
  const std::string bytes = fileText(path);
  std::vector<std::string> frames;
  for (size_t at = 0; at + kRgbaBytes <= bytes.size(); at += kRgbaBytes)
    frames.push_back(bytes.substr(at, kRgbaBytes));
  EXPECT_EQ(bytes.size() % kRgbaBytes, 0u) << path;
  return frames;
}

std::string rgbOf(const std::string& rgba)
{
  std::string rgb;
  for (size_t i = 0; i < rgba.size(); i++) {
    if (i % 4 != 3)
      rgb += rgba[i];
  }
  return rgb;
}

// The red, green and blue bytes of `trovix frame` of the document at time t.
std::string trovixFrame(const TempDir& dir, const std::string& document, double t)
{
  char at[32];
  std::snprintf(at, sizeof at, "%.17g", t);
  const std::string png = "ref-" + std::string(at) + ".png";
  trovixOk({"frame", document, "--at", at, "--size", std::to_string(kWidth) + "x" + std::to_string(kHeight), "-o",
            png},
           dir.path(""));
  const Picture p = readPng(dir.path(png));
  return std::string(p.rgb.begin(), p.rgb.end());
}

// The red, green and blue bytes of frames 0 to count - 1 of `trovix render` at 25 frames/s.
std::vector<std::string> trovixFrames(const TempDir& dir, const std::string& document, int count)
{
  trovixOk({"render", document, "--output", "png", "-o", "reference", "--size",
            std::to_string(kWidth) + "x" + std::to_string(kHeight), "--fps", "25", "--frames",
            "0-" + std::to_string(count - 1)},
           dir.path(""));
  std::vector<std::string> frames;
  for (int k = 0; k < count; k++) {
    char name[40];
    std::snprintf(name, sizeof name, "reference/frame_%06d.png", k);
    const Picture p = readPng(dir.path(name));
    frames.emplace_back(p.rgb.begin(), p.rgb.end());
  }
  return frames;
}

// Equal bytes, or where they first differ.
::testing::AssertionResult sameBytes(const std::string& got, const std::string& expected)
{
  if (got == expected)
    return ::testing::AssertionSuccess();
  size_t i = 0;
  while (i < got.size() && i < expected.size() && got[i] == expected[i])
    i++;
  return ::testing::AssertionFailure() << got.size() << " bytes, " << expected.size() << " expected; first difference at byte "
                                       << i << ": " << (i < got.size() ? int(uint8_t(got[i])) : -1) << " instead of "
                                       << (i < expected.size() ? int(uint8_t(expected[i])) : -1);
}

// A document as JSON scene (NAME.json) and as document file (NAME.demo).
void writeDocument(const TempDir& dir, const std::string& name, const std::string& scene)
{
  writeText(dir.path(name + ".json"), scene);
  trovixOk({"import", name + ".json", name + ".demo"}, dir.path(""));
}

bool isPlaceholder(const std::string& rgba)
{
  for (size_t i = 0; i < rgba.size(); i += 4) {
    if (rgba.compare(i, 4, "\xff\x00\x00\xff", 4) != 0)
      return false;
  }
  return !rgba.empty();
}

// The lines a plug-in wrote ("trovix_...: "), among what the host wrote.
std::vector<std::string> pluginLines(const std::string& err, const std::string& plugin)
{
  std::vector<std::string> lines;
  std::stringstream in(err);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(plugin + ": ", 0) == 0)
      lines.push_back(line);
  }
  return lines;
}

// A scene in which every pixel and every frame differ: a moving circle, solarized to a
// number of levels that grows with time, zoomed out.
const char* kScene = R"({"layers": 4, "events": [
  {"layer": 0, "start": 0, "duration": 2, "effect": "Fill gradiant circle",
   "parameters": {"X": "0.3+x*2", "Y": "0.6", "RADIANCE": "0.5"}},
  {"layer": 1, "start": 0, "duration": 2, "effect": "Solarize", "parameters": {"LEVELS": "3+x*30"}},
  {"layer": 2, "start": 0.04, "duration": 1, "effect": "Zoomer",
   "parameters": {"START": 1.0, "END": 1.6}}]})";

class Frei0rHosts : public ::testing::Test {
protected:
  TempDir dir;
};

// 40 frames: FFmpeg's milliseconds are seconds only when divided by 1000 (frame 35 of
// this scene, at 1400 ms, shows where a multiplication by 0.001 comes out otherwise).
TEST_F(Frei0rHosts, DocumentFramesInFfmpegAreTrovixFrames)
{
  constexpr int kFrames = 40;
  writeDocument(dir, "scene", kScene);
  const std::vector<std::string> expected = trovixFrames(dir, "scene.demo", kFrames);
  for (const char* document : {"scene.json", "scene.demo"}) {
    SCOPED_TRACE(document);
    const RunResult r =
        ffmpegFrames(dir, {"-f", "lavfi", "-i",
                           "frei0r_src=size=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                               ":framerate=25:filter_name=trovix_document:filter_params=" + document},
                     kFrames);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> frames = rgbaFrames(dir.path("out.rgba"));
    ASSERT_EQ(frames.size(), size_t(kFrames));
    for (int k = 0; k < kFrames; k++) {
      EXPECT_TRUE(sameBytes(rgbOf(frames[k]), expected[k])) << "frame " << k;
      EXPECT_EQ(frames[k][3], '\xff');
    }
    EXPECT_NE(frames[1], frames[2]);
  }
}

// A picture named in a scene is found beside the scene, wherever the host runs.
TEST_F(Frei0rHosts, DocumentPicturesAreFoundBesideTheScene)
{
  std::filesystem::create_directories(dir.path("show/pictures"));
  std::filesystem::create_directory(dir.path("elsewhere"));
  std::filesystem::copy_file(std::string(TROVIX_SOURCE_DIR) + "/examples/pictures/testcard.png",
                             dir.path("show/pictures/card.png"));
  writeText(dir.path("show/pictured.json"), R"({"layers": 2, "events": [
    {"layer": 0, "start": 0, "duration": 1, "effect": "Draw bitmap", "parameters": {"FILENAME": "pictures/card.png"}},
    {"layer": 1, "start": 0, "duration": 1, "effect": "Zoomer", "parameters": {"START": 0.5, "END": 1.5}}]})");
  const RunResult r = runHost("ffmpeg",
                              {"-nostdin", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                               "frei0r_src=size=64x16:framerate=25:filter_name=trovix_document:filter_params=" +
                                   dir.path("show/pictured.json"),
                               "-frames:v", "2", "-f", "rawvideo", "-pix_fmt", "rgba", "-y", dir.path("out.rgba")},
                              dir, TROVIX_ADDON_DIR, hostEnvironment(), "elsewhere");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> frames = rgbaFrames(dir.path("out.rgba"));
  ASSERT_EQ(frames.size(), 2u);
  for (int k = 0; k < 2; k++)
    EXPECT_TRUE(sameBytes(rgbOf(frames[k]), trovixFrame(dir, "show/pictured.json", k / 25.0))) << "frame " << k;
  std::set<std::string> colours; // the test card's bars, not a plain frame
  for (size_t i = 0; i < frames[0].size(); i += 4)
    colours.insert(frames[0].substr(i, 4));
  EXPECT_GT(colours.size(), 8u);
}

TEST_F(Frei0rHosts, DocumentTrackInMelt)
{
  writeDocument(dir, "scene", kScene);
  const RunResult r = meltFrames(dir, {"frei0r.trovix_document", "document=scene.json", "out=5"}, "doc.rgba");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> frames = rgbaFrames(dir.path("doc.rgba"));
  ASSERT_EQ(frames.size(), 6u);
  for (int k = 0; k < 6; k++)
    EXPECT_TRUE(sameBytes(rgbOf(frames[k]), trovixFrame(dir, "scene.demo", k / 25.0))) << "frame " << k;
}

// MLT rendering four frames at once on its threads: a document track under a filter,
// each frame as one render of the same stack in trovix.
TEST_F(Frei0rHosts, MeltOnSeveralThreadsGivesTheSameFrames)
{
  writeDocument(dir, "scene", kScene);
  writeDocument(dir, "solarized", std::string(kScene).replace(std::string(kScene).rfind("]}"), 2, R"(,
    {"layer": 3, "start": 0, "duration": 2, "effect": "Solarize", "parameters": {"LEVELS": "4"}}]})"));
  const RunResult r = meltFrames(dir,
                                 {"frei0r.trovix_document", "document=scene.json", "out=11", "-filter",
                                  "frei0r.trovix_solarize", "LEVELS=4"},
                                 "threads.rgba", -4);
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> frames = rgbaFrames(dir.path("threads.rgba"));
  const std::vector<std::string> expected = trovixFrames(dir, "solarized.demo", 12);
  ASSERT_EQ(frames.size(), expected.size());
  for (size_t k = 0; k < frames.size(); k++)
    EXPECT_TRUE(sameBytes(rgbOf(frames[k]), expected[k])) << "frame " << k;
}

// Kdenlive and Shotcut open MLT projects: one that melt writes with a document track and a
// filter plays again, from another directory, with the frames of the document.
TEST_F(Frei0rHosts, MeltProjectOfADocumentPlaysAgain)
{
  writeDocument(dir, "scene", kScene);
  writeDocument(dir, "solarized", std::string(kScene).replace(std::string(kScene).rfind("]}"), 2, R"(,
    {"layer": 3, "start": 0, "duration": 2, "effect": "Solarize", "parameters": {"LEVELS": "4"}}]})"));
  writeText(dir.path("small"), "description=64x16\nwidth=64\nheight=16\nprogressive=1\nsample_aspect_num=1\nsample_aspect_den=1\n"
                               "display_aspect_num=4\ndisplay_aspect_den=1\nframe_rate_num=25\nframe_rate_den=1\n");
  // root=/ keeps the document's path whole: MLT makes other paths relative to the project.
  const RunResult made = runHost("melt",
                                 {"-silent", "-verbose", "-profile", dir.path("small"), "frei0r.trovix_document",
                                  "document=" + dir.path("scene.json"), "out=3", "-filter", "frei0r.trovix_solarize",
                                  "LEVELS=4", "-consumer", "xml:" + dir.path("trovix.mlt"), "root=/"},
                                 dir, TROVIX_ADDON_DIR, hostEnvironment(TROVIX_FREI0R_DIR, true));
  ASSERT_EQ(made.code, 0) << made.err;
  std::filesystem::create_directory(dir.path("elsewhere"));
  const RunResult played = runHost("melt",
                                   {"-silent", "-verbose", dir.path("trovix.mlt"), "-consumer",
                                    "avformat:" + dir.path("played.rgba"), "f=rawvideo", "pix_fmt=rgba", "real_time=-1"},
                                   dir, TROVIX_ADDON_DIR, hostEnvironment(TROVIX_FREI0R_DIR, true), "elsewhere");
  ASSERT_EQ(played.code, 0) << played.err;
  const std::vector<std::string> frames = rgbaFrames(dir.path("played.rgba"));
  ASSERT_EQ(frames.size(), 4u);
  for (int k = 0; k < 4; k++)
    EXPECT_TRUE(sameBytes(rgbOf(frames[k]), trovixFrame(dir, "solarized.demo", k / 25.0))) << "frame " << k;
}

TEST_F(Frei0rHosts, EffectSourceInFfmpegIsTheEffectInTrovix)
{
  writeDocument(dir, "circle", R"({"layers": 2, "events": [{"layer": 1, "start": 0, "duration": 5,
    "effect": "Fill gradiant circle", "parameters": {"X": "0.2+x", "Y": "0.6", "RADIANCE": "0.4"}}]})");
  const RunResult r = ffmpegFrames(dir, {"-f", "lavfi", "-i",
                                         "frei0r_src=size=64x16:framerate=25:filter_name=trovix_fillgradiantcircle:"
                                         "filter_params=0.2+x|0.6|0.4"},
                                   3);
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> frames = rgbaFrames(dir.path("out.rgba"));
  ASSERT_EQ(frames.size(), 3u);
  for (int k = 0; k < 3; k++)
    EXPECT_TRUE(sameBytes(rgbOf(frames[k]), trovixFrame(dir, "circle.demo", k / 25.0))) << "frame " << k;
}

// The host's frames are the layer beneath the effect, exactly: frames of a document whose
// colours are whole 255ths (solarized to 255 levels) come through FFmpeg as they were.
TEST_F(Frei0rHosts, FilterInFfmpegIsTheEffectOverTheHostFrames)
{
  writeDocument(dir, "below", R"({"layers": 3, "events": [
    {"layer": 0, "start": 0, "duration": 1, "effect": "Fill gradiant circle",
     "parameters": {"X": "0.3+x*3", "Y": "0.4", "RADIANCE": "0.6"}},
    {"layer": 1, "start": 0, "duration": 1, "effect": "Solarize", "parameters": {"LEVELS": "255"}}]})");
  writeDocument(dir, "over", R"({"layers": 3, "events": [
    {"layer": 0, "start": 0, "duration": 1, "effect": "Fill gradiant circle",
     "parameters": {"X": "0.3+x*3", "Y": "0.4", "RADIANCE": "0.6"}},
    {"layer": 1, "start": 0, "duration": 1, "effect": "Solarize", "parameters": {"LEVELS": "255"}},
    {"layer": 2, "start": 0, "duration": 1, "effect": "Solarize", "parameters": {"LEVELS": "2+x*50"}}]})");
  trovixOk({"render", "below.demo", "--output", "png", "-o", "in", "--size", "64x16", "--fps", "25", "--to", "0.16"},
           dir.path(""));
  const RunResult r = ffmpegFrames(
      dir, {"-framerate", "25", "-i", "in/frame_%06d.png", "-vf", "frei0r=filter_name=trovix_solarize:filter_params=2+x*50"},
      4);
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> frames = rgbaFrames(dir.path("out.rgba"));
  ASSERT_EQ(frames.size(), 4u);
  for (int k = 0; k < 4; k++)
    EXPECT_TRUE(sameBytes(rgbOf(frames[k]), trovixFrame(dir, "over.demo", k / 25.0))) << "frame " << k;
}

TEST_F(Frei0rHosts, DispatchHandsTheFrameOnUnchanged)
{
  const std::string source = "testsrc2=size=64x16:rate=25,format=rgba";
  ASSERT_EQ(ffmpegFrames(dir, {"-f", "lavfi", "-i", source}, 3, "plain.rgba").code, 0);
  const RunResult r =
      ffmpegFrames(dir, {"-f", "lavfi", "-i", source + ",frei0r=filter_name=trovix_dispatch"}, 3, "dispatched.rgba");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string plain = fileText(dir.path("plain.rgba"));
  EXPECT_EQ(plain.size(), 3 * kRgbaBytes);
  EXPECT_TRUE(sameBytes(fileText(dir.path("dispatched.rgba")), plain));
}

// melt A B -mix 25 -mixer frei0r.trovix_crossfade: over the 25 frames of the mix (one second
// at 25 frames/s, the effect's duration) the frames go from A to B as Cross fade does.
TEST_F(Frei0rHosts, MixerInMeltIsTheCrossFade)
{
  writeDocument(dir, "fade", R"({"layers": 3, "events": [
    {"layer": 0, "start": 0, "duration": 1, "effect": "One color", "parameters": {"FILLCOLOR": [1, 0.4, 0, 0]}},
    {"layer": 1, "start": 0, "duration": 2, "effect": "One color", "parameters": {"FILLCOLOR": [0, 0.2, 1, 0]}},
    {"layer": 2, "start": 0, "duration": 1, "effect": "Cross fade", "parameters": {"FROM": 0, "TO": 1}}]})");
  // 0xff6600 and 0x0033ff are (1, 0.4, 0) and (0, 0.2, 1) exactly.
  const RunResult r = meltFrames(dir,
                                 {"color:0xff6600ff", "out=29", "color:0x0033ffff", "out=29", "-mix", "25", "-mixer",
                                  "frei0r.trovix_crossfade", "duration=1"},
                                 "mix.rgba");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> frames = rgbaFrames(dir.path("mix.rgba"));
  ASSERT_EQ(frames.size(), 35u); // 30 + 30 frames, 25 of them at once
  EXPECT_TRUE(sameBytes(rgbOf(frames[0]), trovixFrame(dir, "fade.demo", 0)));
  for (int k = 0; k < 25; k++)
    EXPECT_TRUE(sameBytes(rgbOf(frames[5 + k]), trovixFrame(dir, "fade.demo", k / 25.0))) << "frame " << k << " of the mix";
  EXPECT_TRUE(sameBytes(rgbOf(frames[34]), trovixFrame(dir, "fade.demo", 1))); // the end: B alone
}

TEST_F(Frei0rHosts, MeltFilterWritesAMovie)
{
  const RunResult r = runHost("melt",
                              {"-silent", "-verbose", "color:0x336699ff", "out=9", "-filter", "frei0r.trovix_solarize",
                               "LEVELS=3", "-consumer", "avformat:out.mp4", "real_time=-1", "width=32", "height=16"},
                              dir, TROVIX_ADDON_DIR, hostEnvironment(TROVIX_FREI0R_DIR, true));
  ASSERT_EQ(r.code, 0) << r.err;
  const RunResult probe = runHost("ffprobe", {"-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                                              "stream=width,height,nb_read_frames", "-of", "csv=p=0", "out.mp4"},
                                  dir);
  ASSERT_EQ(probe.code, 0) << probe.err;
  EXPECT_EQ(probe.out, "32,16,10\n");
}

// The soundtrack under the document source, as docs/frei0r.md lays it: in FFmpeg as a
// second input (-ss for a positive offset, adelay for a negative one), in melt on an
// audio track (in=frames, -blank frames). The music starts where `trovix render` puts it,
// and the pictures are 4:2:0.
TEST_F(Frei0rHosts, SoundtrackUnderTheDocumentInFfmpegAndMelt)
{
  writeDocument(dir, "scene", kScene); // 2 s: 50 frames
  // A second of silence, then a tone: where the tone starts tells where the music is. At
  // 48 kHz, where melt seeks in sound exactly (docs/frei0r.md).
  const RunResult made = runHost("ffmpeg", {"-v", "error", "-f", "lavfi", "-i",
                                            "aevalsrc=if(gte(t\\,1)\\,0.5*sin(2*PI*1000*t)\\,0):s=48000:d=4",
                                            "-c:a", "pcm_s16le", "song.wav"},
                                 dir);
  ASSERT_EQ(made.code, 0) << made.err;
  // The time the tone starts in a movie.
  const auto toneStart = [&](const std::string& movie) {
    const RunResult r = runHost("ffmpeg", {"-v", "error", "-i", movie, "-map", "0:a", "-f", "f32le", "-ac", "1", "-ar",
                                           "48000", "-y", movie + ".f32"},
                                dir);
    EXPECT_EQ(r.code, 0) << r.err;
    const std::string bytes = fileText(dir.path(movie + ".f32"));
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
      float v;
      std::memcpy(&v, bytes.data() + i, 4);
      if (std::fabs(v) > 0.1f)
        return double(i / 4) / 48000;
    }
    return -1.0;
  };
  const std::string source = "frei0r_src=size=64x16:framerate=25:filter_name=trovix_document:filter_params=scene.demo";
  const std::string document = "document=" + dir.path("scene.demo");
  const std::vector<std::string> meltOut{"-consumer", "avformat:melt.mp4", "vcodec=libx264", "pix_fmt=yuv420p",
                                         "acodec=aac", "real_time=-1", "width=64", "height=16"};
  struct Case {
    double offset; // the document's; 0.48 s is 12 frames
    std::vector<std::string> ffmpegSound, meltTrack;
  };
  const Case cases[] = {
      {0.48, {"-ss", "0.48", "-i", "song.wav", "-map", "0:v", "-map", "1:a"}, {"song.wav", "in=12", "out=61"}},
      {-0.48, {"-i", "song.wav", "-map", "0:v", "-map", "1:a", "-af", "adelay=480:all=1"},
       {"-blank", "11", "song.wav", "out=37"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    trovixOk({"soundtrack", "scene.demo", "song.wav", "--offset", std::to_string(c.offset)}, dir.path(""));
    trovixOk({"render", "scene.demo", "--output", "movie", "--size", "64x16", "-o", "reference.avi"}, dir.path(""));
    const double expected = toneStart("reference.avi");
    ASSERT_NEAR(expected, 1 - c.offset, 0.001);

    // One thread, as ffmpegFrames runs it: FFmpeg's own threads share memory in ways
    // ThreadSanitizer cannot follow.
    std::vector<std::string> ffmpeg{"-v", "error", "-threads", "1", "-filter_threads", "1", "-f", "lavfi", "-i", source};
    ffmpeg.insert(ffmpeg.end(), c.ffmpegSound.begin(), c.ffmpegSound.end());
    ffmpeg.insert(ffmpeg.end(),
                  {"-t", "2", "-c:v", "libx264", "-threads", "1", "-pix_fmt", "yuv420p", "-c:a", "aac", "-y", "ffmpeg.mp4"});
    // With two inputs ffmpeg reads each on a thread of its own (tests/tsan.supp says why
    // ThreadSanitizer misreads that thread's locking).
    RunResult r = runHost("ffmpeg", ffmpeg, dir);
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> melt{"-silent", "-verbose", "frei0r.trovix_document", document, "out=49", "-audio-track"};
    melt.insert(melt.end(), c.meltTrack.begin(), c.meltTrack.end());
    melt.insert(melt.end(), meltOut.begin(), meltOut.end());
    r = runHost("melt", melt, dir, TROVIX_ADDON_DIR, hostEnvironment(TROVIX_FREI0R_DIR, true));
    ASSERT_EQ(r.code, 0) << r.err;
    for (const std::string movie : {"ffmpeg.mp4", "melt.mp4"}) {
      SCOPED_TRACE(movie);
      EXPECT_NEAR(toneStart(movie), expected, 0.002);
      const RunResult probe = runHost("ffprobe", {"-v", "error", "-select_streams", "v:0", "-count_frames",
                                                  "-show_entries", "stream=pix_fmt,nb_read_frames", "-of", "csv=p=0",
                                                  movie},
                                      dir);
      EXPECT_EQ(probe.out, "yuv420p,50\n");
    }
  }
}

// A value a plug-in cannot use gives the placeholder frame and one line on stderr, and the
// host goes on.
TEST_F(Frei0rHosts, BadValuesGiveThePlaceholderAndOneLine)
{
  struct Case {
    const char* what;
    std::vector<std::string> input;
    const char* plugin;
    const char* mentions;
  };
  const std::vector<Case> cases = {
      {"a rejected formula", {"-f", "lavfi", "-i", "color=c=0x336699:size=64x16,format=rgba,frei0r=filter_name=trovix_solarize:filter_params=x^2"}, "trovix_solarize", "LEVELS"},
      {"a missing document", {"-f", "lavfi", "-i", "frei0r_src=size=64x16:framerate=25:filter_name=trovix_document:filter_params=none.demo"}, "trovix_document", "none.demo"},
      {"a missing picture", {"-f", "lavfi", "-i", "frei0r_src=size=64x16:framerate=25:filter_name=trovix_drawbitmap:filter_params=none.png"}, "trovix_drawbitmap", "none.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult r = ffmpegFrames(dir, c.input, 3);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<std::string> lines = pluginLines(r.err, c.plugin);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_NE(lines[0].find(c.mentions), std::string::npos) << lines[0];
    const std::vector<std::string> frames = rgbaFrames(dir.path("out.rgba"));
    ASSERT_EQ(frames.size(), 3u);
    for (const std::string& frame : frames)
      EXPECT_TRUE(isPlaceholder(frame));
  }
  const RunResult r =
      meltFrames(dir, {"color:0x336699ff", "out=3", "-filter", "frei0r.trovix_solarize", "LEVELS=(("}, "bad.rgba");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(pluginLines(r.err, "trovix_solarize").size(), 1u) << r.err;
  for (const std::string& frame : rgbaFrames(dir.path("bad.rgba")))
    EXPECT_TRUE(isPlaceholder(frame));
}

// A frame wider than trovix renders: the host cannot make the instance and says so; the
// plug-in's line says why.
TEST_F(Frei0rHosts, FramesTooLargeAreNamedByThePlugin)
{
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"trovix_solarize", "color=size=16400x8,format=rgba,frei0r=filter_name=trovix_solarize"},
      {"trovix_document", "frei0r_src=size=8x16400:framerate=25:filter_name=trovix_document:filter_params=a.demo"},
  };
  for (const auto& [plugin, input] : cases) {
    SCOPED_TRACE(plugin);
    const RunResult r = ffmpegFrames(dir, {"-f", "lavfi", "-i", input}, 1);
    EXPECT_NE(r.code, 0) << r.err;
    const std::vector<std::string> lines = pluginLines(r.err, plugin);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_NE(lines[0].find(input.find("16400x8") != std::string::npos ? "16400x8" : "8x16400"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find("16384"), std::string::npos) << lines[0];
  }
}

// `cmake --install` into a fresh prefix: the plug-ins find their libraries and add-ons there.
TEST_F(Frei0rHosts, InstalledPluginsRunFromTheirPrefix)
{
  const RunResult install = shell(std::string("'") + CMAKE_COMMAND + "' --install '" + TROVIX_BUILD_DIR +
                                      "' --prefix prefix > install.log",
                                  dir.path(""));
  ASSERT_EQ(install.code, 0) << install.err;
  writeDocument(dir, "scene", kScene);
  std::vector<std::string> env = hostEnvironment(dir.path("prefix/lib/frei0r-1"));
  env.push_back("LD_DEBUG=files");
  const RunResult r = runHost("ffmpeg",
                              {"-nostdin", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                               "frei0r_src=size=64x16:framerate=25:filter_name=trovix_document:filter_params=scene.json",
                               "-frames:v", "2", "-f", "rawvideo", "-pix_fmt", "rgba", "-y", "out.rgba"},
                              dir, "", env);
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> frames = rgbaFrames(dir.path("out.rgba"));
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_TRUE(sameBytes(rgbOf(frames[1]), trovixFrame(dir, "scene.demo", 0.04)));
  // Every library and add-on of Trovix came from the prefix.
  std::set<std::string> loaded;
  std::stringstream lines(r.err);
  for (std::string line; std::getline(lines, line);) {
    const auto at = line.find("calling init: ");
    if (at != std::string::npos)
      loaded.insert(std::filesystem::weakly_canonical(line.substr(at + 14)).string());
  }
  const std::string prefix = std::filesystem::weakly_canonical(dir.path("prefix")).string();
  for (const char* file : {"/lib/frei0r-1/trovix_document.so", "/lib/trovix/libDemoProject.so",
                           "/lib/trovix/libTrovixPlatform.so", "/lib/trovix/addons/Solarize.so",
                           "/lib/trovix/addons/Zoomer.so"})
    EXPECT_TRUE(loaded.count(prefix + file)) << file;
  for (const std::string& file : loaded)
    EXPECT_EQ(file.find(TROVIX_BUILD_DIR), std::string::npos) << file;

  // An effect plug-in of the prefix knows its add-on's metadata there: Draw bitmap's
  // FILENAME is a picture file, not a formula, and the picture shows.
  const RunResult picture = runHost("ffmpeg",
                                    {"-nostdin", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                                     "frei0r_src=size=64x16:framerate=25:filter_name=trovix_drawbitmap:filter_params=" +
                                         std::string(TROVIX_SOURCE_DIR) + "/examples/pictures/testcard.png",
                                     "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgba", "-y", "card.rgba"},
                                    dir, "", hostEnvironment(dir.path("prefix/lib/frei0r-1")));
  ASSERT_EQ(picture.code, 0) << picture.err;
  EXPECT_EQ(picture.err, "");
  const std::vector<std::string> card = rgbaFrames(dir.path("card.rgba"));
  ASSERT_EQ(card.size(), 1u);
  EXPECT_FALSE(isPlaceholder(card[0]));
}

} // namespace
