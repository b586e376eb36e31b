/*
 * Checks how BitmapBuffer converts a BBitmap and samples it. Integer arguments to get name a
 * pixel, while doubles are fractions of the picture that repeat with period one. The 2 × 2 picture
 * has a single white pixel at the top right, so the brightness of a sample shows which column and
 * row it came from.
 */
#include "BitmapBuffer.h"
#include "BitmapHelpers.h"

#include <cmath>
#include <limits>

namespace {

// Black, white on the top row; black, black below (B_RGB32: blue, green, red, alpha).
std::unique_ptr<BBitmap> twoByTwo()
{
  return bitmapWithBytes(2, 2, B_RGB32, {0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255});
}

TEST(BitmapBuffer, ConvertsAPicture)
{
  BitmapBuffer buffer;
  EXPECT_FALSE(buffer.isValid());
  // The temporary bitmap dies with this statement, so the reads below need pixels the buffer holds
  // itself.
  buffer = *twoByTwo();
  ASSERT_TRUE(buffer.isValid());
  EXPECT_EQ(buffer.getWidth(), 2);
  EXPECT_EQ(buffer.getHeight(), 2);
  EXPECT_EQ(buffer.getSize(), 4);
  EXPECT_EQ(buffer.get(1, 0), Color(1, 1, 1, 0));
  EXPECT_EQ(buffer.get(0, 1), Color(0, 0, 0, 0));
  EXPECT_EQ(buffer.get(2, 0), Color()); // outside
  EXPECT_EQ(buffer.get(-1, 0), Color());
  // Unlike get(1.0, y), which wraps to column 0, this reaches the last column; 0.9 is cut down to
  // column 0, not rounded.
  EXPECT_EQ(buffer.getNonSubpixel(1.0, 0.0), Color(1, 1, 1, 0));
  EXPECT_EQ(buffer.getNonSubpixel(0.9, 0.0), Color(0, 0, 0, 0));
  // Only the top right is white, so 7.0 ended at column 1 and NaN at row 0.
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
  // One white pixel among four, each weighted 0.5 × 0.5, gives 0.25.
  expectColor(buffer.get(0.5, 0.5), Color(0.25, 0.25, 0.25, 0));
  expectColor(buffer.get(0.0, 0.0), Color(0, 0, 0, 0));
  expectColor(buffer.get(0.99, 0.0), Color(0.99, 0.99, 0.99, 0));
}

TEST(BitmapBuffer, RepeatsWithPeriodOne)
{
  BitmapBuffer buffer;
  buffer = *twoByTwo();
  for (double y : {0.0, 0.3, 0.5}) {
    EXPECT_EQ(buffer.get(1.0, y), buffer.get(0.0, y));
    // -0.25 − floor(-0.25) is 0.75, exact in binary, so exact comparison works.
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
  buffer = *bitmapWithBytes(1, 2, B_GRAY8, {255, 0, 0, 0, 0, 0, 0, 0});
  ASSERT_TRUE(buffer.isValid());
  // With one column there is no right neighbour to blend with.
  expectColor(buffer.get(0.7, 0.0), Color(1, 1, 1, 0));
  expectColor(buffer.get(0.7, 0.5), Color(0.5, 0.5, 0.5, 0));
}

TEST(BitmapBuffer, UnknownColourSpaceEmptiesTheBuffer)
{
  BitmapBuffer buffer;
  // Filled first, so the failed assignment must drop an existing picture.
  buffer = *twoByTwo();
  BBitmap rgb24(BRect(0, 0, 1, 1), B_RGB24);
  EXPECT_EQ(buffer.getParser(rgb24), nullptr);
  buffer = rgb24;
  EXPECT_FALSE(buffer.isValid());
}

} // namespace
