// The README's first demo: its commands run as written, each step shows what the README
// says it shows, and its pictures are the frames the commands write.
#include "HostTestSupport.h"

namespace {

// Cuts the binary's path at its last "/bin/", so BUILD/bin/trovix gives BUILD; a path without
// "/bin/" comes back whole, because rfind then returns npos.
std::string buildDirectory()
{
  const std::string binary = TROVIX_BINARY; // BUILD/bin/trovix
  return binary.substr(0, binary.rfind("/bin/"));
}

TEST(FirstDemo, TheReadmeCommandsMakeTheFramesItShows)
{
  TempDir dir;
  const RunResult made = shell("bash '" + std::string(TROVIX_SOURCE_DIR) + "/scripts/first-demo-pictures.sh' '" +
                                   buildDirectory() + "' '" + dir.path("steps") + "'",
                               dir.path(""));
  ASSERT_EQ(made.code, 0) << made.err;
  EXPECT_EQ(made.err, "");

  struct Step {
    int x, y;                     // a point of the 320 × 240 frame
    unsigned char red, green, blue;
    const char* what;
  };
  // Row k - 1 belongs to step k and holds the frame's centre and a point near its corner. In step
  // 4 the centre is midway between step 3's sun and sky: (255 + 26) / 2, (254 + 26) / 2 and (0 +
  // 102) / 2 give about 140, 140, 51.
  const Step steps[][2] = {
      {{160, 120, 26, 26, 102, "1: dark blue"}, {2, 2, 26, 26, 102, "1: dark blue"}},
      {{160, 120, 255, 254, 0, "2: the picture's yellow middle"}, {2, 2, 255, 19, 0, "2: the picture's red rim"}},
      {{160, 120, 255, 254, 0, "3: the sun"}, {2, 2, 26, 26, 102, "3: the sky beside it"}},
      {{160, 120, 140, 140, 51, "4: half the sun"}, {2, 2, 26, 26, 102, "4: the sky"}},
  };
  for (int k = 1; k <= 4; k++) {
    const std::string name = "step" + std::to_string(k) + ".png";
    const Picture frame = readPng(dir.path("steps/" + name));
    // The size must hold before any pixel is looked up, since the points assume 320 × 240.
    ASSERT_EQ(frame.width, 320) << name;
    ASSERT_EQ(frame.height, 240) << name;
    for (const Step& s : steps[k - 1]) {
      const unsigned char* p = frame.at(s.x, s.y);
      EXPECT_NEAR(p[0], s.red, 2) << s.what;
      EXPECT_NEAR(p[1], s.green, 2) << s.what;
      EXPECT_NEAR(p[2], s.blue, 2) << s.what;
    }
    // Compares whole files byte for byte, so a PNG encoded differently fails even when its pixels
    // pass the tolerance of 2 above.
    EXPECT_EQ(fileText(dir.path("steps/" + name)),
              fileText(std::string(TROVIX_SOURCE_DIR) + "/docs/first-demo/" + name))
        << name << " differs from the README's picture: run scripts/first-demo-pictures.sh";
  }
}

} // namespace
