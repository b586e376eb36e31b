/*
 * Checks how a picture buffer turns bitmaps into colours and samples them at fractional
 * coordinates. Small bitmaps with known bytes are assigned to a buffer, and the colours read back
 * are compared with values worked out by hand. Integer arguments to get address single pixels,
 * while fractional ones blend neighbours and wrap around. The last test fills arrays of
 * coordinates, samples each as one run per kernel, and holds the results against point-by-point
 * sampling, so the single-point path is the reference for the kernels.
 */
#include "BitmapBuffer.h"
#include "BitmapHelpers.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Black, white on the top row; black, black below (B_RGB32: blue, green, red, alpha).
std::unique_ptr<BBitmap> twoByTwo()
{
  // An alpha byte of 255 comes back as 0 in the fourth component of Color, which holds
  // transparency.
  return bitmapWithBytes(2, 2, B_RGB32, {0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255});
}

TEST(BitmapBuffer, ConvertsAPicture)
{
  BitmapBuffer buffer;
  EXPECT_FALSE(buffer.isValid());
  // The temporary bitmap is destroyed at the end of this statement, so the checks below also need
  // the buffer to hold its own pixels.
  buffer = *twoByTwo();
  ASSERT_TRUE(buffer.isValid());
  EXPECT_EQ(buffer.getWidth(), 2);
  EXPECT_EQ(buffer.getHeight(), 2);
  EXPECT_EQ(buffer.getSize(), 4);
  EXPECT_EQ(buffer.get(1, 0), Color(1, 1, 1, 0));
  EXPECT_EQ(buffer.get(0, 1), Color(0, 0, 0, 0));
  EXPECT_EQ(buffer.get(2, 0), Color()); // outside
  EXPECT_EQ(buffer.get(-1, 0), Color());
  EXPECT_EQ(buffer.getNonSubpixel(1.0, 0.0), Color(1, 1, 1, 0));
  EXPECT_EQ(buffer.getNonSubpixel(0.9, 0.0), Color(0, 0, 0, 0));
  // Column 7 clamps to 1 and a NaN row becomes 0; (1, 0) is the only white pixel, so white proves
  // both.
  EXPECT_EQ(buffer.getNonSubpixel(7.0, NAN), Color(1, 1, 1, 0)); // clamped
  buffer.clear();
  EXPECT_FALSE(buffer.isValid());
  EXPECT_EQ(buffer.getWidth(), 0);
}

TEST(BitmapBuffer, SamplesBilinearly)
{
  BitmapBuffer buffer;
  buffer = *twoByTwo();
  expectColor(buffer.get(0.5, 0.0), Color(0.5, 0.5, 0.5, 0));
  // One white pixel among four equally weighted ones gives 0.25.
  expectColor(buffer.get(0.5, 0.5), Color(0.25, 0.25, 0.25, 0));
  expectColor(buffer.get(0.0, 0.0), Color(0, 0, 0, 0));
  expectColor(buffer.get(0.99, 0.0), Color(0.99, 0.99, 0.99, 0));
}

TEST(BitmapBuffer, RepeatsWithPeriodOne)
{
  // -0.25 and 3.5 are exact in binary, so their fractions 0.75 and 0.5 are exact too and the
  // colours can be compared for equality.
  BitmapBuffer buffer;
  buffer = *twoByTwo();
  for (double y : {0.0, 0.3, 0.5}) {
    EXPECT_EQ(buffer.get(1.0, y), buffer.get(0.0, y));
    EXPECT_EQ(buffer.get(-0.25, y), buffer.get(0.75, y));
    EXPECT_EQ(buffer.get(3.5, y), buffer.get(0.5, y));
  }
}

// Coordinates that must not reach the index arithmetic as they are.
TEST(BitmapBuffer, OddCoordinatesStayInsideThePicture)
{
  BitmapBuffer buffer;
  buffer = *twoByTwo();
  const double inf = std::numeric_limits<double>::infinity();
  const Color corner = buffer.get(0.0, 0.0);
  for (double odd : {double(NAN), inf, -inf}) {
    EXPECT_EQ(buffer.get(odd, 0.0), corner);
    EXPECT_EQ(buffer.get(0.0, odd), corner);
    EXPECT_EQ(buffer.get(odd, odd), corner);
  }
  // -1e-20 − floor(-1e-20) rounds to 1.0: the fraction is kept below 1.
  expectColor(buffer.get(-1e-20, 0.0), Color(1, 1, 1, 0), 1e-9);
  expectColor(buffer.get(0.0, -1e-20), Color(0, 0, 0, 0), 1e-9);
  for (double huge : {1e300, -1e300, 4503599627370497.5, -std::numeric_limits<double>::denorm_min()})
    EXPECT_TRUE(std::isfinite(buffer.get(huge, huge).red)) << huge;
}

TEST(BitmapBuffer, OnePixelWidePictureUsesItsColumn)
{
  BitmapBuffer buffer;
  // Each row takes four bytes but only its first is a pixel: 255 above, 0 below.
  buffer = *bitmapWithBytes(1, 2, B_GRAY8, {255, 0, 0, 0, 0, 0, 0, 0});
  ASSERT_TRUE(buffer.isValid());
  expectColor(buffer.get(0.7, 0.0), Color(1, 1, 1, 0));
  expectColor(buffer.get(0.7, 0.5), Color(0.5, 0.5, 0.5, 0));
}

TEST(BitmapBuffer, UnknownColourSpaceEmptiesTheBuffer)
{
  BitmapBuffer buffer;
  // A valid picture is loaded first, so that the failed assignment has something to drop.
  buffer = *twoByTwo();
  BBitmap rgb24(BRect(0, 0, 1, 1), B_RGB24);
  EXPECT_EQ(buffer.getParser(rgb24), nullptr);
  buffer = rgb24;
  EXPECT_FALSE(buffer.isValid());
}

} // namespace

namespace {

// A picture of `w` x `h` RGBA pixels of many colours.
std::unique_ptr<BBitmap> patterned(int w, int h)
{
  auto b = std::make_unique<BBitmap>(BRect(0, 0, float(w - 1), float(h - 1)), B_RGBA32);
  uint8* bits = static_cast<uint8*>(b->Bits());
  // The x * y term keeps rows from being shifted copies of each other. For example, channel 3 of
  // pixel (1, 2) is (37 + 202 + 159 + 2) % 251 = 149.
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      for (int c = 0; c < 4; c++)
        bits[y * b->BytesPerRow() + x * 4 + c] = uint8((x * 37 + y * 101 + c * 53 + x * y) % 251);
  return b;
}

// Unlike == on floating-point values, this tells 0.0 from -0.0 and accepts NaNs with identical
// bits.
bool sameBits(const Color& a, const Color& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

// A run sampled by each kernel gives, bit for bit, the colours of its points sampled one
// by one: rows of a frame, scaled, enlarged, moved, mirrored and wrapped, points off the
// row, far off the picture, not finite, and more points than one piece of a run.
TEST(BitmapBuffer, RunsGiveThePointsColoursWithEveryKernel)
{
  // Being constexpr, these can be named in lambdas without a capture, and only captureless lambdas
  // convert to the function pointers in Case.
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    double (*x)(int i, int n);
    double (*y)(int i, int n);
  } cases[] = {
      {"a row", [](int i, int n) { return double(i) / n; }, [](int, int) { return 0.375; }},
      {"a row enlarged", [](int i, int n) { return 0.4 + 0.1 * double(i) / n; }, [](int, int) { return 0.7; }},
      {"a row shrunk and wrapped", [](int i, int n) { return 3.5 * double(i) / n - 1.2; }, [](int, int) { return 0.2; }},
      {"a row mirrored", [](int i, int n) { return 1 - double(i) / n; }, [](int, int) { return -0.3; }},
      {"columns far apart", [](int i, int) { return double(i * 7919 % 1000) / 1000; }, [](int, int) { return 0.5; }},
      {"points off the row", [](int i, int n) { return double(i) / n; }, [](int i, int) { return double(i % 5) / 5; }},
      {"the edges", [](int i, int) { return i % 3 == 0 ? 0.0 : i % 3 == 1 ? 1.0 : -1e-17; },
       [](int i, int) { return i % 2 ? 1.0 : 0.0; }},
      {"far off and not finite",
       [](int i, int) {
         const double far[] = {1e300, -1e300, inf, -inf, nan, 4503599627370497.0, -0.0, 2.5e9};
         return far[i % 8];
       },
       [](int i, int) { return i % 7 == 0 ? nan : 0.6; }},
  };
  // A single column has no right-hand neighbour to blend with, and two rows leave just one pair to
  // blend vertically.
  for (const auto& size : {std::pair{37, 23}, std::pair{1, 5}, std::pair{300, 2}}) {
    BitmapBuffer buffer;
    buffer = *patterned(size.first, size.second);
    ASSERT_TRUE(buffer.isValid());
    for (const Case& c : cases) {
      // The counts lie on and around 4, the doubles in one AVX2 register, and 256, so leftover
      // points after full groups are covered.
      for (int n : {1, 3, 4, 5, 64, 255, 256, 257, 600}) {
        std::vector<double> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
        for (int i = 0; i < n; i++) {
          xs[size_t(i)] = c.x(i, n);
          ys[size_t(i)] = c.y(i, n);
        }
        std::vector<Kernels> kernels{Kernels::Portable};
        // AVX2 instructions would stop the test on a processor lacking them, so that kernel joins
        // only when supported.
        if (processorHasAvx2())
          kernels.push_back(Kernels::Avx2);
        for (Kernels k : kernels) {
          std::vector<Color> run(static_cast<size_t>(n));
          buffer.get(xs.data(), ys.data(), n, run.data(), k);
          // Counts mismatches only, as && skips the increment for equal colours; at most two are
          // reported per run.
          int different = 0;
          for (int i = 0; i < n; i++)
            if (!sameBits(run[size_t(i)], buffer.get(xs[size_t(i)], ys[size_t(i)])) && different++ < 2)
              ADD_FAILURE() << c.what << ", " << n << " points of a " << size.first << "x" << size.second
                            << " picture, kernels " << int(k) << ": point " << i;
        }
      }
    }
  }
}
