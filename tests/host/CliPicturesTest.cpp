// What the pictures of a render may take together (--picture-memory): events that show
// one file share its picture; those whose pictures do not fit are named in one line.
#include "HostTestSupport.h"

namespace {

TEST(CliPictures, PicturesBeyondTheMemoryOfARunAreNamedInOneLine)
{
  TempDir dir;
  // 256 × 256 pixels: 2 MiB each as colours.
  ASSERT_EQ(shell("for c in red green blue; do convert -size 256x256 xc:$c $c.png || exit 1; done && "
                  "ln -s red.png also-red.png",
                  dir.path(""))
                .code,
            0);
  trovixOk({"new", "a.demo", "--layers", "4"}, dir.path(""));
  int layer = 0;
  for (const char* picture : {"red.png", "green.png", "blue.png", "also-red.png"})
    trovixOk({"add", "a.demo", "--layer", std::to_string(layer++), "--at", "0", "--duration", "1", "--effect",
              "Draw bitmap", "--set", std::string("FILENAME=") + picture},
             dir.path(""));
  const std::string frame[] = {"frame", "a.demo", "--at", "0.5", "--size", "4x4", "-o", "f.png"};
  const struct {
    const char* megabytes; // null: the default
    std::string err;
  } cases[] = {
    {nullptr, ""},
    {"6", ""}, // the red picture is held once for events 0 and 3
    {"5", "trovix: a.demo: warning: the pictures of this document need more than the 5 MiB that pictures may "
          "take together (--picture-memory); events without their picture: 2\n"},
    {"3", "trovix: a.demo: warning: the pictures of this document need more than the 3 MiB that pictures may "
          "take together (--picture-memory); events without their picture: 1, 2\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args;
    if (c.megabytes != nullptr)
      args = {"--picture-memory", c.megabytes};
    args.insert(args.end(), std::begin(frame), std::end(frame));
    const RunResult r = trovixOk(args, dir.path(""));
    EXPECT_EQ(r.err, c.err) << (c.megabytes ? c.megabytes : "default");
  }
  // The top event (layer 3, red) is shown in every case.
  const Picture shown = readPng(dir.path("f.png"));
  ASSERT_EQ(shown.width, 4);
  EXPECT_EQ(shown.at(1, 1)[0], 255);
  EXPECT_EQ(shown.at(1, 1)[1], 0);
  EXPECT_EQ(trovix({"--picture-memory", "0", "frame", "a.demo", "--at", "0.5", "-o", "f.png"}, dir.path("")).code, 1);
}

// Draw bitmap without its picture leaves its points as they start, black: the same in
// every frame and at every thread count, whatever the frames before it showed.
TEST(CliPictures, DrawBitmapWithoutItsPictureIsBlackInEveryFrame)
{
  TempDir dir;
  trovixOk({"new", "a.demo"}, dir.path(""));
  trovixOk({"add", "a.demo", "--layer", "0", "--at", "0", "--duration", "1", "--effect", "One color", "--set",
            "FILLCOLOR=1,0.5,0,0"},
           dir.path(""));
  trovixOk({"add", "a.demo", "--layer", "0", "--at", "1", "--duration", "1", "--effect", "Draw bitmap", "--set",
            "FILENAME=missing.png"},
           dir.path(""));
  for (const char* jobs : {"1", "3"}) {
    SCOPED_TRACE(jobs);
    std::filesystem::create_directories(dir.path(jobs));
    trovix({"render", "a.demo", "--output", "png", "-o", jobs, "--jobs", jobs, "--size", "8x6", "--fps", "4"},
           dir.path(""));
    for (const char* name : {"frame_000005.png", "frame_000007.png"}) { // 1.25 s, 1.75 s
      const Picture shown = readPng(dir.path(std::string(jobs) + "/" + name));
      ASSERT_EQ(shown.width, 8) << name;
      for (size_t i = 0; i < shown.rgb.size(); i++)
        ASSERT_EQ(shown.rgb[i], 0) << name << " byte " << i;
    }
  }
}

} // namespace
