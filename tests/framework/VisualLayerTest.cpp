#include "VisualLayer.h"

#include "Bitmap.h"
#include "FrameBytes.h"
#include "Message.h"
#include "TrovixOutputAddOn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Width and height differ, so swapping them would be noticed.
class FixedSizeOutput : public TrovixOutputAddOn {
public:
  const char* getName() const override { return "fixed"; }
  bool outputThis(VisualLayer*) override { return true; }
  double getFramesPerSecond() const override { return 25; }
  int getWidth() const override { return 3; }
  int getHeight() const override { return 5; }
};

TEST(VisualLayer, StreamWrapsAtTheEnd)
{
  VisualLayer frame;
  EXPECT_EQ(frame.getSize(), 0);
  frame.nextPut(Color(1, 1, 1, 1)); // empty frame: nothing stored, no crash
  frame.fill(Color(1, 1, 1, 1));

  frame.setSize(4, 2);
  for (int i = 0; i < 8; i++)
    frame.nextPut(Color(i, 0, 0, 0));
  // Eight pixels fill the 4 by 2 frame, so the ninth lands on the first one again.
  frame.nextPut(Color(99, 0, 0, 0)); // position came back to 0
  EXPECT_EQ(frame.at(0).red, 99);
  EXPECT_EQ(frame.at(7).red, 7);

  frame.fill(Color(0.5, 0.5, 0.5, 0));
  for (int i = 0; i < frame.getSize(); i++)
    EXPECT_EQ(frame.at(i), Color(0.5, 0.5, 0.5, 0));
  // The position stood at 1 before the fill, so writing to pixel 0 shows that it was reset.
  frame.nextPut(Color(2, 0, 0, 0));
  EXPECT_EQ(frame.at(0).red, 2); // fill leaves the position at 0
}

TEST(VisualLayer, SetChecksOnlyTheCombinedIndex)
{
  VisualLayer frame;
  frame.setSize(4, 2);
  const Color c(1, 0, 0, 0);
  // The index is y * width + x, here 0 * 4 + 5. The column is not checked by itself, while an
  // index outside 0 to 7 is ignored.
  frame.set(5, 0, c); // beyond the row end: pixel (1, 1)
  EXPECT_EQ(frame.at(5), c);
  frame.set(0, 2, Color(9, 9, 9, 9)); // index 8: ignored
  frame.set(-1, Color(9, 9, 9, 9));
  frame.set(8, Color(9, 9, 9, 9));
  frame.set(3, c);
  // Checks all pixels, so that a rejected write landing elsewhere would be found.
  for (int i = 0; i < 8; i++)
    EXPECT_EQ(frame.at(i), (i == 5 || i == 3) ? c : Color());
}

TEST(VisualLayer, SizeFromOutput)
{
  FixedSizeOutput output;
  VisualLayer frame(output);
  EXPECT_EQ(frame.getWidth(), 3);
  EXPECT_EQ(frame.getHeight(), 5);
  EXPECT_EQ(frame.getSize(), 15);
}

TEST(VisualLayer, PictureBytesAreTruncatedLowBits)
{
  VisualLayer frame;
  frame.setSize(2, 1);
  frame.set(0, Color(1.0, 0.5, 0.0, 0.7));
  // 1.5 * 255 = 382.5 is cut to 382, whose low byte is 126. -0.1 gives -25 and so 231, and 2.0
  // gives 510 and so 254.
  frame.set(1, Color(1.5, -0.1, 2.0, 0));
  const std::vector<uint8> bytes = frame.toRGB24();
  const std::vector<uint8> expected = {255, 127, 0, 126, 231, 254};
  EXPECT_EQ(bytes, expected);

  BBitmap* picture = frame.instantiateBitmap();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->ColorSpace(), B_RGB32);
  // Bounds are inclusive, so two pixels in width report 1 and a single row reports 0.
  EXPECT_EQ(picture->Bounds().IntegerWidth(), 1);
  EXPECT_EQ(picture->Bounds().IntegerHeight(), 0);
  const uint8* bits = static_cast<const uint8*>(picture->Bits());
  // 32-bit pixels in blue, green, red, alpha byte order.
  EXPECT_EQ(bits[2], 255);
  EXPECT_EQ(bits[1], 127);
  EXPECT_EQ(bits[0], 0);
  // The second pixel starts at byte 4; its red is at 4 + 2.
  EXPECT_EQ(bits[6], 126);
  EXPECT_EQ(bits[5], 231);
  EXPECT_EQ(bits[4], 254);
  delete picture;

  VisualLayer empty;
  // An empty frame still returns an object, which the caller has to delete; just its bounds are
  // invalid.
  BBitmap* nothing = empty.instantiateBitmap();
  EXPECT_FALSE(nothing->Bounds().IsValid());
  delete nothing;
}

// Components far out of range keep the low eight bits of their 64-bit truncation, on
// both sides of 2^31, whichever channel of a pixel they are in; NaN and infinities give 0.
TEST(VisualLayer, PictureBytesOfComponentsFarOutOfRange)
{
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // 255 * 8421504 = 2^31 - 128, 255 * 8421506 = 2^31 + 382.
  const double components[] = {8421504,  8421506,  -8421504, -8421506, 8421505.5, -8421505.5,
                               2.5e12,   -2.5e12,  1e300,    inf,      -inf,      nan};
  for (double component : components) {
    const double scaled = component * 255.0;
    // The limit lies just below 2^63, so the conversion to int64_t is defined. The comparison is
    // false for NaN and infinities, which therefore expect 0.
    const uint8 expected = std::fabs(scaled) < 9.2e18 ? uint8(uint64_t(int64_t(scaled)) & 0xff) : 0;
    for (int channel = 0; channel < 3; channel++) {
      // The component under test goes into the second pixel. The others stay at 0.5, which gives
      // 127, and the NaN transparency must not influence any byte.
      Color colours[2] = {Color(0.5, 0.5, 0.5, 0), Color(0.5, 0.5, 0.5, nan)};
      double* channels[] = {&colours[1].red, &colours[1].green, &colours[1].blue};
      *channels[channel] = component;
      uint8 bytes[6];
      VisualLayer::toRGB24(colours, 2, bytes);
      // Three bytes per pixel, so the tested one is at 3 + channel and the other five must be 127.
      for (int i = 0; i < 6; i++)
        EXPECT_EQ(bytes[i], i == 3 + channel ? expected : 127) << component << ", channel " << channel;
    }
  }
  // The low bytes themselves, worked out by hand.
  Color far[2] = {Color(8421504, 8421506, -8421504, 0), Color(-8421506, 1e300, nan, 0)};
  uint8 bytes[6];
  VisualLayer::toRGB24(far, 2, bytes);
  // 2^31 - 128 ends in 0x80 and 2^31 + 382 in 0x7e. Negated, they end in 0x80 and 0x82. The last
  // two, 1e300 and NaN, give 0.
  const uint8 byHand[6] = {0x80, 0x7e, 0x80, 0x82, 0, 0};
  EXPECT_EQ(std::memcmp(bytes, byHand, 6), 0);
}

// The kernels this processor can run: the portable code always, the AVX2 one where the
// processor has it.
std::vector<Kernels> runnableKernels()
{
  std::vector<Kernels> kernels{Kernels::Portable};
  if (processorHasAvx2())
    kernels.push_back(Kernels::Avx2);
  return kernels;
}

// Every kernel gives the same bytes as the portable code: components in range, at the
// edges of the bytes, beyond 2^31 and NaN, in every place of the groups the vector code
// takes at once, and any number of colours (the tail after the last whole group).
TEST(VisualLayer, PictureBytesTheSameWithEveryKernel)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double special[] = {0, 1, 1.0 / 255, 254.999 / 255, -0.1, 1.5, 8421504, 8421506, -8421506, 1e300, nan};
  std::vector<Color> colours;
  uint64_t x = 88172645463325252ull;
  const auto next = [&x] { // xorshift: the same colours on every run
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
  };
  for (int i = 0; i < 4000; i++) {
    Color c(double(next() % 4096) / 2048 - 0.5, double(next() % 257) / 256, double(next() % 1000) / 999,
            double(next() % 3) - 1);
    if (next() % 8 == 0)
      (next() % 2 ? c.green : c.blue) = special[next() % std::size(special)];
    colours.push_back(c);
  }
  std::vector<uint8> expected(colours.size() * 3);
  colorsToRGB24(colours.data(), colours.size(), expected.data(), Kernels::Portable);
  for (Kernels kernels : runnableKernels()) {
    for (size_t count : {size_t(0), size_t(1), size_t(3), size_t(4), size_t(5), size_t(7), size_t(8), size_t(4000)}) {
      for (size_t offset : {size_t(0), size_t(1), size_t(2), size_t(3)}) {
        if (offset + count > colours.size())
          continue;
        std::vector<uint8> bytes(count * 3 + 16, 0xa5);
        colorsToRGB24(colours.data() + offset, count, bytes.data(), kernels);
        EXPECT_EQ(std::memcmp(bytes.data(), expected.data() + offset * 3, count * 3), 0)
            << "kernels " << int(kernels) << ", " << count << " colours from " << offset;
        for (size_t i = count * 3; i < bytes.size(); i++)
          ASSERT_EQ(bytes[i], 0xa5) << "written past the end: kernels " << int(kernels) << ", " << count;
      }
    }
  }
}

TEST(VisualLayer, ArchiveForm)
{
  VisualLayer frame;
  frame.setSize(2, 3);
  frame.set(1, Color(0.25, 0.5, 0.75, 1));
  BMessage archive;
  ASSERT_EQ(frame.Archive(&archive, true), B_OK);
  EXPECT_EQ(archive.FindInt32("HEIGHT"), 3);
  EXPECT_EQ(archive.FindInt32("WIDTH"), 2);
  const void* data = nullptr;
  ssize_t size = 0;
  ASSERT_EQ(archive.FindData("BUFFER", B_ANY_TYPE, &data, &size), B_OK);
  // Six pixels of four doubles: 6 * 4 * 8 bytes.
  EXPECT_EQ(size, 192);
  double second[4];
  // Pixel 1 starts after the 32 bytes of pixel 0. Copying avoids relying on the alignment of the
  // archived data.
  std::memcpy(second, static_cast<const char*>(data) + 32, sizeof second);
  EXPECT_EQ(second[0], 0.25);
  EXPECT_EQ(second[3], 1.0);
  const char* names[] = {"HEIGHT", "WIDTH", "BUFFER"};
  // The order of the fields is part of the archive form, not just their names.
  for (int i = 0; i < 3; i++) {
    const char* name = nullptr;
    type_code type;
    ASSERT_EQ(archive.GetInfo(B_ANY_TYPE, i, &name, &type), B_OK);
    EXPECT_STREQ(name, names[i]);
  }
  EXPECT_EQ(archive.CountNames(B_ANY_TYPE), 4); // and the class-name field
}

} // namespace
