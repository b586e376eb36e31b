// The reference checksums are right by construction: for every scene, the frames rendered
// as PNG pictures, decoded and summed with zlib's Adler-32, give exactly the lines of the
// reference file; and one value worked out by hand.
#include "HostTestSupport.h"

#include <zlib.h>

#include <cstdio>

namespace {

namespace fs = std::filesystem;

std::string crcLine(int index, const Picture& p)
{
  const uLong sum = adler32(adler32(0, nullptr, 0), p.rgb.data(), static_cast<uInt>(p.rgb.size()));
  char line[48];
  std::snprintf(line, sizeof line, "%d, 0x%08lx\n", index, static_cast<unsigned long>(sum));
  return line;
}

// Scenes name their pictures relative to the source tree.
std::string withPicturePaths(std::string scene)
{
  const std::string relative = "\"examples/pictures/";
  const std::string absolute = std::string("\"") + TROVIX_SOURCE_DIR + "/examples/pictures/";
  for (size_t at = scene.find(relative); at != std::string::npos; at = scene.find(relative, at + absolute.size()))
    scene.replace(at, relative.size(), absolute);
  return scene;
}

TEST(RegressReferences, AreTheAdler32OfTheFramesPixels)
{
  int scenes = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(REGRESS_DIR) / "scenes")) {
    const std::string name = entry.path().stem().string();
    if (name == "add-noice") // random across runs of more than one thread; one thread is compared in check.sh
      continue;
    TempDir dir;
    writeText(dir.path("scene.json"), withPicturePaths(fileText(entry.path().string())));
    trovixOk({"import", "scene.json", "scene.demo"}, dir.path(""));
    trovixOk({"render", "scene.demo", "--output", "png", "-o", "frames", "--size", "64x48", "--fps", "4"},
             dir.path(""));
    std::string lines;
    for (int k = 0;; k++) {
      char file[32];
      std::snprintf(file, sizeof file, "frames/frame_%06d.png", k);
      if (!fs::exists(dir.path(file)))
        break;
      const Picture p = readPng(dir.path(file));
      ASSERT_EQ(p.width, 64) << name;
      ASSERT_EQ(p.height, 48) << name;
      lines += crcLine(k, p);
    }
    EXPECT_EQ(lines, fileText(std::string(REGRESS_DIR) + "/references/" + name + ".crc")) << name;
    scenes++;
  }
  EXPECT_GE(scenes, 35);
}

// One colour (1, 0.5, 0.25) fills every pixel with the bytes 255, 127, 63 (0.5 * 255 =
// 127.5 and 0.25 * 255 = 63.75 are cut down). For the 3072 pixels of 64x48:
//   a = 1 + 3072 * (255 + 127 + 63) = 1367041, mod 65521: 56621 = 0xdd2d
//   b = the sum of a after each of the 9216 bytes, mod 65521 (counted below) = 0x946f
// so every frame is 0x946fdd2d.
TEST(RegressReferences, OneColourByHand)
{
  uint64_t a = 1;
  uint64_t b = 0;
  const unsigned char pixel[3] = {255, 127, 63};
  for (int i = 0; i < 3072 * 3; i++) {
    a += pixel[i % 3];
    b += a;
  }
  EXPECT_EQ(a % 65521, 0xdd2du);
  EXPECT_EQ(b % 65521, 0x946fu);
  EXPECT_EQ(fileText(std::string(REGRESS_DIR) + "/references/one-color.crc"),
            "0, 0x946fdd2d\n1, 0x946fdd2d\n2, 0x946fdd2d\n3, 0x946fdd2d\n");
}

} // namespace
