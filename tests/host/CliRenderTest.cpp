// render and frame of the real trovix binary: PNG frames, the null output, output
// add-ons (through a fake one that records its calls) and the limits.
#include "HostTestSupport.h"

#include <sched.h>

namespace {

// Every test starts from its own one-second a.demo: an orange on layer 0 for the whole second and
// blue on layer 1 from 0.5 s, which covers it. Layer 2 stays empty for tests that add an effect of
// their own. Changing these colours or times changes the numbers expected in nearly all the tests
// below.
class CliRender : public ::testing::Test {
protected:
  void SetUp() override
  {
    trovixOk({"new", "a.demo", "--layers", "3"}, dir.path(""));
    // Colours become bytes by cutting off, not rounding: 0.5 * 255 = 127.5 gives 127 and 0.25 *
    // 255 = 63.75 gives 63, hence the 255,127,63 expected below.
    trovixOk({"add", "a.demo", "--layer", "0", "--at", "0", "--duration", "1", "--effect", "OneColor", "--set",
              "FILLCOLOR=1,0.5,0.25,0"},
             dir.path(""));
    trovixOk({"add", "a.demo", "--layer", "1", "--at", "0.5", "--duration", "0.5", "--effect", "OneColor",
              "--set", "FILLCOLOR=0,0,1,0"},
             dir.path(""));
  }
  // For commands that are meant to fail: the caller checks the exit code and the error text
  // itself.
  RunResult run(const std::vector<std::string>& args) { return trovix(args, dir.path("")); }
  TempDir dir;
};

// Checks go on after a wrong pixel, each naming its place. A picture with no pixels passes, so a
// test that depends on the size has to check it separately.
void expectAllPixels(const Picture& p, int r, int g, int b)
{
  for (int y = 0; y < p.height; y++)
    for (int x = 0; x < p.width; x++) {
      const unsigned char* px = p.at(x, y);
      EXPECT_EQ(px[0], r) << x << "," << y;
      EXPECT_EQ(px[1], g) << x << "," << y;
      EXPECT_EQ(px[2], b) << x << "," << y;
    }
}

TEST_F(CliRender, PngFramesAtTheirTimes)
{
  const RunResult r = trovixOk({"render", "a.demo", "--output", "png", "-o", "frames", "--size", "4x4", "--fps", "4"},
                               dir.path(""));
  EXPECT_NE(r.out.find("a.demo: rendered 4 frames 4x4"), std::string::npos) << r.out;
  // Frames at 0, 0.25, 0.5, 0.75 s; the span ends at the document's end (1 s).
  for (int k = 0; k < 4; k++) {
    const Picture p = readPng(dir.path("frames/frame_00000" + std::to_string(k) + ".png"));
    ASSERT_EQ(p.width, 4);
    ASSERT_EQ(p.height, 4);
    // An event counts from its start time on: frame 2 falls exactly on 0.5 s and is already blue.
    if (k < 2)
      expectAllPixels(p, 255, 127, 63);
    else
      expectAllPixels(p, 0, 0, 255);
  }
  // The end of the span is left out: a fifth frame would lie at 4 / 4 = 1 s, where the document
  // ends.
  EXPECT_FALSE(std::filesystem::exists(dir.path("frames/frame_000004.png")));
}

TEST_F(CliRender, SpanAndNames)
{
  // Files are numbered from the start of the span, so the frame at 0.9 s is number 0. The next
  // times are 0.9 + 0.5 = 1.4 s, still before 1.5, and 1.9 s, which is past it; that makes two
  // frames.
  trovixOk({"render", "a.demo", "--output", "png", "-o", "f", "--size", "2x2", "--from", "0.9", "--to", "1.5",
            "--fps", "2"},
           dir.path(""));
  // 0.9 and 1.4 s: the second frame shows no event, the placeholder red.
  expectAllPixels(readPng(dir.path("f/frame_000000.png")), 0, 0, 255);
  expectAllPixels(readPng(dir.path("f/frame_000001.png")), 255, 0, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.path("f/frame_000002.png")));
}

TEST_F(CliRender, FrameCommandWritesOnePicture)
{
  // At 0.25 s only layer 0 has an event. The sides differ so that a swapped width and height would
  // show.
  trovixOk({"frame", "a.demo", "--at", "0.25", "-o", "one.png", "--size", "3x2"}, dir.path(""));
  const Picture p = readPng(dir.path("one.png"));
  EXPECT_EQ(p.width, 3);
  EXPECT_EQ(p.height, 2);
  expectAllPixels(p, 255, 127, 63);
}

// A position- and time-dependent document: the bands of the threads must join exactly.
TEST_F(CliRender, ParallelFramesEqualSerialFrames)
{
  trovixOk({"add", "a.demo", "--layer", "2", "--at", "0", "--duration", "1", "--effect", "Probe gradient",
            "--set", "LAYER=1", "--set", "BLUE=0.5+0.5*sin(x*7)"},
           dir.path(""));
  // Neither 37 nor 29 divides by 3 or 8, so the rows cannot be shared out evenly among the
  // threads, and a band that starts one row off would change the picture.
  for (const char* jobs : {"1", "3", "8"}) {
    trovixOk({"render", "a.demo", "--output", "png", "-o", std::string("j") + jobs, "--size", "37x29", "--fps",
              "5", "--jobs", jobs},
             dir.path(""));
  }
  for (int k = 0; k < 5; k++) {
    const std::string name = "/frame_00000" + std::to_string(k) + ".png";
    const std::string serial = fileText(dir.path("j1" + name));
    // Without this, files that are all empty would compare as equal and the test would prove
    // nothing.
    ASSERT_FALSE(serial.empty());
    EXPECT_EQ(fileText(dir.path("j3" + name)), serial) << name;
    EXPECT_EQ(fileText(dir.path("j8" + name)), serial) << name;
  }
  // Pixel (column c, row r) is the point x = c / W, y = r / H.
  const Picture p = readPng(dir.path("j1/frame_000000.png"));
  EXPECT_EQ(p.at(0, 0)[0], 127);  // (x 0 + the red 1 of layer 0) / 2
  // x = 36 / 37 is about 0.973; averaged with the red 1 it is 0.986, and times 255 that is 251.6,
  // cut to 251. The last column never reaches x = 1, since the division is by the width and not by
  // the width less one.
  EXPECT_EQ(p.at(36, 0)[0], static_cast<int>(((36.0 / 37) + 1.0) / 2 * 255));
  EXPECT_EQ(p.at(0, 28)[1], static_cast<int>(((28.0 / 29) + 0.5) / 2 * 255));
}

// A chain of 1000 nested requests (each Dispatch asks the layer below) fits the render
// threads' stacks and reaches the bottom layer.
TEST_F(CliRender, DeepRequestChainsFitTheRenderThreads)
{
  // The list of events is left open here; the loop adds each further event with a leading comma,
  // and the closing brackets come when the file is written.
  std::string scene = R"({"layers": 1000, "events": [{"layer": 0, "start": 0, "duration": 1, "effect": "OneColor",
                          "parameters": {"FILLCOLOR": [0, 1, 0, 0]}})";
  // Layer 999 asks 998, and so on down to layer 0, the only one with a colour of its own: 999
  // requests are open at once for each point.
  for (int layer = 1; layer < 1000; layer++)
    scene += R"(, {"layer": )" + std::to_string(layer) + R"(, "start": 0, "duration": 1, "effect": "Dispatch",
               "parameters": {"LAYER": )" + std::to_string(layer - 1) + "}}";
  writeText(dir.path("deep.json"), scene + "]}");
  trovixOk({"import", "deep.json", "deep.demo"}, dir.path(""));
  trovixOk({"frame", "deep.demo", "--at", "0", "-o", "deep.png", "--size", "2x2", "--jobs", "2"}, dir.path(""));
  // Dispatch passes on what it is shown: the bottom layer's green, not the placeholder red
  // of a chain cut short.
  expectAllPixels(readPng(dir.path("deep.png")), 0, 255, 0);
}

TEST_F(CliRender, NullOutputRendersWithoutWriting)
{
  const RunResult r = trovixOk({"render", "a.demo", "--output", "null", "--size", "8x8", "--jobs", "2"}, dir.path(""));
  // No rate is given, so 25 frames for the one-second document also pins the default of 25
  // frames/s.
  EXPECT_NE(r.out.find("rendered 25 frames 8x8"), std::string::npos) << r.out;
}

// Without --jobs, one render thread for each processor the process may use (taskset,
// a batch system's cpuset), not the machine's count; --jobs still decides when given.
TEST_F(CliRender, ThreadsFollowTheProcessorsAllowed)
{
  // The processors for taskset are picked from those this process may use itself, as the machine
  // may already limit the tests. Two are enough; where only one is allowed the test still runs and
  // expects the singular "1 thread)".
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  std::vector<int> processors;
  for (int cpu = 0; cpu < CPU_SETSIZE && processors.size() < 2; cpu++)
    if (CPU_ISSET(cpu, &allowed))
      processors.push_back(cpu);
  std::string list = std::to_string(processors.front());
  if (processors.size() > 1)
    list += "," + std::to_string(processors.back());
  const std::string expected = processors.size() == 1 ? "1 thread)" : "2 threads)";
  const RunResult pinned = shell("taskset -c " + list + " \"$TROVIX\" render a.demo --output null --size 8x8", dir.path(""));
  EXPECT_EQ(pinned.code, 0) << pinned.err;
  EXPECT_NE(pinned.out.find(expected), std::string::npos) << pinned.out;
  // Three is more than the one or two processors allowed, so this count can only come from --jobs.
  const RunResult told =
      shell("taskset -c " + list + " \"$TROVIX\" render a.demo --output null --size 8x8 --jobs 3", dir.path(""));
  EXPECT_NE(told.out.find("3 threads)"), std::string::npos) << told.out;
}

// Noise is reproducible: the same frames at any number of threads, in parts rendered
// apart and put together, on every run, and in a frame rendered alone.
TEST_F(CliRender, NoiseIsTheSameAtEveryThreadCountAndInEveryPart)
{
  trovixOk({"add", "a.demo", "--layer", "2", "--at", "0", "--duration", "1", "--effect", "AddNoice", "--set",
            "AGGRESSION=0.5"},
           dir.path(""));
  // Each call writes the same part.crc and returns its text before another call can replace it.
  // The sums of calls below therefore hold in whatever order the compiler runs them.
  const auto checksums = [&](const std::vector<std::string>& options) {
    std::vector<std::string> args{"render", "a.demo", "--output", "crc", "-o", "part.crc", "--size", "33x21"};
    args.insert(args.end(), options.begin(), options.end());
    trovixOk(args, dir.path(""));
    return fileText(dir.path("part.crc"));
  };
  const std::string one = checksums({"--jobs", "1"});
  EXPECT_EQ(checksums({"--jobs", "1"}), one) << "another run";
  EXPECT_EQ(checksums({"--jobs", "5"}), one);
  // The parts joined must equal the whole text, so a part may not add a heading or count its
  // frames afresh. Each part also uses another number of threads.
  EXPECT_EQ(checksums({"--chunk", "1/3", "--jobs", "2"}) + checksums({"--chunk", "2/3", "--jobs", "1"}) +
                checksums({"--chunk", "3/3", "--jobs", "4"}),
            one);
  // With --frames the file keeps the frame's number in the document, unlike a span given with
  // --from. Frame 7 at 25 frames/s is at 7 / 25 = 0.28 s, the time given to the frame command
  // next, which must produce the same bytes without the frames before it.
  trovixOk({"render", "a.demo", "--output", "png", "-o", "frames", "--size", "33x21", "--frames", "7", "--jobs", "3"},
           dir.path(""));
  trovixOk({"frame", "a.demo", "--at", "0.28", "-o", "alone.png", "--size", "33x21", "--jobs", "2"}, dir.path(""));
  EXPECT_EQ(fileText(dir.path("alone.png")), fileText(dir.path("frames/frame_000007.png")));
}

TEST_F(CliRender, RenderErrors)
{
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string message;
  };
  // An empty message leaves the wording unchecked; the code and the single line still count.
  // Values that are refused give 1, an unknown output 2, and paths that cannot be created or
  // written 3. The span from 2 to 1 s arises because the end defaults to the document's end.
  const std::vector<Case> cases = {
      {{"render", "a.demo", "--output", "null", "--size", "16385x1"}, 1,
       "trovix: --size: frame size 16385x1 is out of range (1 to 16384 a side)\n"},
      {{"render", "a.demo", "--output", "null", "--size", "16384x16385"}, 1,
       "trovix: --size: frame size 16384x16385 is out of range (1 to 16384 a side)\n"},
      {{"render", "a.demo", "--output", "null", "--size", "4x"}, 1,
       "trovix: --size: '4x' is not WIDTHxHEIGHT (e.g. 640x480)\n"},
      {{"render", "a.demo", "--output", "null", "--fps", "0"}, 1,
       "trovix: --fps: frame rate 0 is out of range (more than 0, at most 1000)\n"},
      {{"render", "a.demo", "--output", "null", "--fps", "1001"}, 1,
       "trovix: --fps: frame rate 1001 is out of range (more than 0, at most 1000)\n"},
      {{"render", "a.demo", "--output", "null", "--to", "1e6", "--fps", "1000"}, 1,
       "trovix: the span from 0 to 1000000 s at 1000 frames/s has more than 10000000 frames\n"},
      {{"render", "a.demo", "--output", "null", "--from", "2"}, 1, "trovix: a.demo: nothing to render from 2 to 1 s\n"},
      {{"render", "a.demo", "--output", "null", "--jobs", "0"}, 1, "trovix: --jobs: 0 is out of range (1 to 1024)\n"},
      {{"render", "a.demo", "--output", "null", "-o", "x"}, 1, "trovix: -o: the null output writes nothing\n"},
      {{"render", "a.demo", "--output", "png"}, 1,
       "trovix: -o: png output needs a directory for its frames (-o DIR)\n"},
      {{"render", "a.demo", "--output", "png", "-o", "a.demo", "--size", "2x2"}, 1,
       "trovix: a.demo: is not a directory (png output writes frames into a directory)\n"},
      {{"render", "a.demo", "--output", "png", "-o", "no/such/dir", "--size", "2x2"}, 3,
       "trovix: no/such/dir: cannot create the directory: No such file or directory\n"},
      {{"render", "a.demo", "--output", "png", "-o", "f", "--prefer", "1"}, 1,
       "trovix: --prefer: only for output add-ons (not png)\n"},
      {{"render", "a.demo", "--output", "tape"}, 2, ""},
      {{"render", "a.demo", "--output", "Fake output", "--size", "4x4"}, 1,
       "trovix: --size: output \"Fake output\" has no size 4x4 (it has 4x3, 2x2; or choose one with --prefer N)\n"},
      {{"render", "a.demo", "--output", "FakeOutput", "--set", "QUALITY=3"}, 1,
       "trovix: --set: output \"Fake output\" has no QUALITY parameter\n"},
      {{"render", "a.demo", "--output", "FakeOutput", "--prefer", "x"}, 1,
       "trovix: --prefer: output \"Fake output\": PREFER: 'x' is not a whole number\n"},
      {{"render", "a.demo", "--output", "FakeOutput", "--fps", "0"}, 1,
       "trovix: output \"FakeOutput\": frame rate 0 is out of range (more than 0, at most 1000)\n"},
      {{"frame", "a.demo", "--at", "0", "-o", "no/such/dir/x.png", "--size", "2x2"}, 3, ""},
      {{"frame", "a.demo", "--at", "0", "-o", "a.demo/x.png", "--size", "2x2"}, 3,
       "trovix: a.demo/x.png: cannot write: Not a directory\n"},
  };
  for (const Case& c : cases) {
    const RunResult r = run(c.args);
    std::string shown;
    for (const auto& a : c.args)
      shown += a + " ";
    EXPECT_EQ(r.code, c.code) << shown << "\n" << r.err;
    if (!c.message.empty()) {
      EXPECT_EQ(r.err, c.message) << shown;
    }
    // Exactly one line break, also for the cases whose wording is not compared.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << shown << "\n" << r.err;
  }
}

TEST_F(CliRender, OutputAddOnIsDrivenInOrder)
{
  // Sizes are counted from 0, so --prefer 1 takes 2x2, the second of the add-on's 4x3 and 2x2. Up
  // to 1.5 s at 2 frames/s there are frames at 0, 0.5 and 1 s; the last is past both events and
  // shows the placeholder red.
  const RunResult r = trovixOk({"render", "a.demo", "--output", "FakeOutput", "-o", "calls.txt", "--fps", "2",
                                "--prefer", "1", "--to", "1.5"},
                               dir.path(""));
  // The log fixes the order of calls an add-on can rely on: size and rate are asked before open,
  // frames come in rising order, and close is last.
  EXPECT_EQ(fileText(dir.path("calls.txt")),
            "getWidth\ngetHeight\ngetFramesPerSecond\n"
            "open\n"
            "frame 0 2x2 255,127,63\n"
            "frame 1 2x2 0,0,255\n"
            "frame 2 2x2 255,0,0\n"
            "close\n");
}

TEST_F(CliRender, FailingOutputAddOnRemovesItsPartialFile)
{
  struct Case {
    const char* field;
    const char* value;
    const char* message;
  };
  // One failure for each stage. FAILAT=1 lets frame 0 through first, so the add-on fails in the
  // middle of its output. Each stage has its own message, but all exit with 3.
  const Case cases[] = {
      {"FAILOPEN", "1", "trovix: output \"Fake output\" could not open out.bin\n"},
      {"FAILAT", "1", "trovix: output \"Fake output\" failed at frame 1\n"},
      {"FAILCLOSE", "1", "trovix: output \"Fake output\" could not finish its output\n"},
  };
  for (const Case& c : cases) {
    const RunResult r = run({"render", "a.demo", "--output", "Fake output", "-o", "out.bin", "--set",
                             std::string(c.field) + "=" + c.value});
    EXPECT_EQ(r.code, 3) << c.field;
    EXPECT_EQ(r.err, c.message);
    EXPECT_FALSE(std::filesystem::exists(dir.path("out.bin"))) << c.field;
  }
}

} // namespace
