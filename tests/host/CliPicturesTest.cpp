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

} // namespace
