/*
 * Builds small bitmaps and compares their geometry and stored bytes with values worked out by
 * hand. Bounds include their right and bottom edges, so a width of w pixels is written as a right
 * edge of w - 1. Pixels go in through SetBits and are read back through Bits, which shows byte
 * order and row padding, or through GetPixel, which gives a colour. The last test checks the
 * rectangle arithmetic on its own. Each test makes its own objects, so the tests can run in any
 * order.
 */
#include "Bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(Bitmap, GeometryAndRowPadding)
{
  struct Case {
    color_space space;
    int32 width, height, bytesPerRow;
  };
  // Rows are filled up to a multiple of 4 bytes: three B_RGB24 pixels take 9 bytes and get 12, and
  // 33 one-bit pixels take 5 bytes and get 8. The last row is padded too, so BitsLength is the row
  // length times the height.
  const Case cases[] = {
    {B_RGB32, 4, 2, 16}, {B_RGBA32, 3, 1, 12}, {B_RGB24, 3, 2, 12}, {B_RGB24, 4, 1, 12},
    {B_GRAY8, 5, 3, 8},  {B_CMAP8, 4, 1, 4},   {B_GRAY1, 33, 2, 8},  {B_GRAY1, 1, 1, 4},
  };
  for (const Case& c : cases) {
    BBitmap bitmap(BRect(0, 0, float(c.width - 1), float(c.height - 1)), c.space);
    ASSERT_EQ(bitmap.InitCheck(), B_OK);
    EXPECT_TRUE(bitmap.IsValid());
    EXPECT_EQ(bitmap.BytesPerRow(), c.bytesPerRow) << c.space << " " << c.width;
    EXPECT_EQ(bitmap.BitsLength(), c.bytesPerRow * c.height);
    EXPECT_EQ(bitmap.Width(), c.width);
    EXPECT_EQ(bitmap.Height(), c.height);
    EXPECT_EQ(bitmap.ColorSpace(), c.space);
    EXPECT_EQ(bitmap.Bounds(), BRect(0, 0, float(c.width - 1), float(c.height - 1)));
    ASSERT_NE(bitmap.Bits(), nullptr);
    // A new bitmap starts out with all bytes zero, padding included. The null check above has to
    // stop the test before this pointer is read.
    const uint8* bits = static_cast<const uint8*>(bitmap.Bits());
    for (int32 i = 0; i < bitmap.BitsLength(); ++i)
      ASSERT_EQ(bits[i], 0);
  }
}

TEST(Bitmap, EmptyBoundsAndBadSpace)
{
  // A right edge of -1 means a width of 0. That is a usable bitmap with a non-null Bits pointer,
  // not an error.
  BBitmap empty(BRect(0, 0, -1, -1), B_RGB32);
  EXPECT_EQ(empty.InitCheck(), B_OK);
  EXPECT_EQ(empty.BitsLength(), 0);
  EXPECT_NE(empty.Bits(), nullptr);
  EXPECT_FALSE(empty.Bounds().IsValid());
  unsigned char rgb[3] = {1, 2, 3};
  empty.SetBits(rgb, 3, 0, B_RGB32); // nothing to write, nothing broken
  // Outside the bitmap GetPixel gives alpha 0 as well, which tells this result from opaque black.
  EXPECT_EQ(empty.GetPixel(0, 0), (rgb_color{0, 0, 0, 0}));

  BBitmap bad(BRect(0, 0, 3, 3), B_NO_COLOR_SPACE);
  EXPECT_EQ(bad.InitCheck(), B_BAD_VALUE);
  EXPECT_FALSE(bad.IsValid());
  EXPECT_EQ(bad.Bits(), nullptr);
  // One row would already need about 4 × 10^9 bytes, more than an int32 can hold. Only failure is
  // asked for, not a certain error code.
  BBitmap huge(BRect(0, 0, 1e9f, 1e9f), B_RGB32);
  EXPECT_NE(huge.InitCheck(), B_OK);
}

// With B_RGB32, SetBits takes three bytes a pixel in the order red, green, blue and stores four in
// the order blue, green, red, alpha. The 24 bytes of input here fill 32 bytes.
TEST(Bitmap, SetBitsConvertsRgbTriplets)
{
  // A 4 × 2 frame: element x + y × width carries (10x + y, 100 + x, 200 + y).
  const int32 width = 4, height = 2;
  // The values differ by position, so a swapped channel, row or column shows up: x = 3, y = 1
  // carries (31, 103, 201).
  std::vector<uint8> rgb;
  for (int32 y = 0; y < height; ++y)
    for (int32 x = 0; x < width; ++x) {
      rgb.push_back(uint8(10 * x + y));
      rgb.push_back(uint8(100 + x));
      rgb.push_back(uint8(200 + y));
    }
  BBitmap bitmap(BRect(0, 0, width - 1, height - 1), B_RGB32, false, false);
  bitmap.SetBits(rgb.data(), int32(rgb.size()), 0, B_RGB32);
  const uint8* bits = static_cast<const uint8*>(bitmap.Bits());
  for (int32 y = 0; y < height; ++y)
    for (int32 x = 0; x < width; ++x) {
      const uint8* p = bits + y * bitmap.BytesPerRow() + x * 4;
      EXPECT_EQ(p[0], 200 + y);      // blue
      EXPECT_EQ(p[1], 100 + x);      // green
      EXPECT_EQ(p[2], 10 * x + y);   // red
      EXPECT_EQ(p[3], 255);          // alpha
      EXPECT_EQ(bitmap.GetPixel(x, y), (rgb_color{uint8(10 * x + y), uint8(100 + x), uint8(200 + y), 255}));
    }
  // x = 4 is one past the last column and must not run on into the next row.
  EXPECT_EQ(bitmap.GetPixel(4, 0), (rgb_color{0, 0, 0, 0}));

  // Too much data is cut at the end of the bitmap; an offset starts at that pixel.
  std::vector<uint8> more(3 * 20, 7);
  BBitmap small(BRect(0, 0, 1, 1), B_RGB32);
  // The offset counts bytes of the bitmap, not of the input: 4 is the second pixel. Of the 20
  // triplets only three find room.
  small.SetBits(more.data(), int32(more.size()), 4, B_RGB32);
  // This pixel was never written and its stored bytes are zero, yet GetPixel reports a B_RGB32
  // pixel as opaque.
  EXPECT_EQ(small.GetPixel(0, 0), (rgb_color{0, 0, 0, 255}));
  EXPECT_EQ(small.GetPixel(1, 0), (rgb_color{7, 7, 7, 255}));
  EXPECT_EQ(small.GetPixel(1, 1), (rgb_color{7, 7, 7, 255}));
}

TEST(Bitmap, SetBitsRawCopyForOtherSpaces)
{
  BBitmap gray(BRect(0, 0, 3, 0), B_GRAY8);
  const uint8 values[] = {1, 2, 3, 4, 5, 6};
  // The row holds 4 bytes and writing starts at byte 1, so 1, 2 and 3 go in and the rest is cut
  // off.
  gray.SetBits(values, 6, 1, B_GRAY8);
  const uint8* bits = static_cast<const uint8*>(gray.Bits());
  EXPECT_EQ(bits[0], 0);
  EXPECT_EQ(bits[1], 1);
  EXPECT_EQ(bits[3], 3);

  // B_RGBA32 data into a B_RGB32 bitmap is copied byte for byte.
  BBitmap rgb32(BRect(0, 0, 0, 0), B_RGB32);
  const uint8 bgra[] = {9, 8, 7, 6};
  rgb32.SetBits(bgra, 4, 0, B_RGBA32);
  EXPECT_EQ(memcmp(rgb32.Bits(), bgra, 4), 0);
  // Null data and a negative offset have to be survived; the test only asks that both calls
  // return.
  rgb32.SetBits(nullptr, 4, 0, B_RGBA32);
  rgb32.SetBits(bgra, 4, -1, B_RGBA32);
}

TEST(Bitmap, CopyConstructor)
{
  BBitmap source(BRect(0, 0, 2, 1), B_RGB32);
  const uint8 rgb[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  source.SetBits(rgb, sizeof rgb, 0, B_RGB32);
  BBitmap copy(&source);
  ASSERT_EQ(copy.InitCheck(), B_OK);
  EXPECT_EQ(copy.Bounds(), source.Bounds());
  EXPECT_EQ(copy.ColorSpace(), B_RGB32);
  EXPECT_EQ(copy.BytesPerRow(), source.BytesPerRow());
  ASSERT_EQ(copy.BitsLength(), source.BitsLength());
  // The copy needs storage of its own: different addresses, same content. The lengths are asserted
  // to be equal first, so that memcmp stays inside both buffers.
  EXPECT_NE(copy.Bits(), source.Bits());
  EXPECT_EQ(memcmp(copy.Bits(), source.Bits(), size_t(copy.BitsLength())), 0);
  // The cast picks the copying constructor that takes a pointer; a null source gives an error
  // status.
  BBitmap none(static_cast<const BBitmap*>(nullptr));
  EXPECT_EQ(none.InitCheck(), B_BAD_VALUE);
}

TEST(Bitmap, ExplicitBytesPerRowAndFlags)
{
  // Two pixels need 8 bytes, so a row length of 16 leaves 8 bytes of padding. The flag fills the
  // new bitmap with 255 instead of zero.
  BBitmap wide(BRect(0, 0, 1, 1), B_BITMAP_CLEAR_TO_WHITE, B_RGB32, 16);
  ASSERT_EQ(wide.InitCheck(), B_OK);
  EXPECT_EQ(wide.BytesPerRow(), 16);
  EXPECT_EQ(static_cast<const uint8*>(wide.Bits())[0], 255);
  const uint8 rgb[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // The third triplet belongs to the second row, which starts at byte 16. Without the skip it
  // would land in the padding at byte 8.
  wide.SetBits(rgb, sizeof rgb, 0, B_RGB32); // padding between rows is skipped
  EXPECT_EQ(wide.GetPixel(1, 0), (rgb_color{4, 5, 6, 255}));
  EXPECT_EQ(wide.GetPixel(0, 1), (rgb_color{7, 8, 9, 255}));
  // Four pixels need 16 bytes, so a row length of 8 is refused.
  BBitmap tooNarrow(BRect(0, 0, 3, 0), 0, B_RGB32, 8);
  EXPECT_EQ(tooNarrow.InitCheck(), B_BAD_VALUE);
}

TEST(Rect, Basics)
{
  BRect r(0, 0, 639, 479);
  // Width is right minus left, one less than the number of pixels covered: 639 for a picture 640
  // wide.
  EXPECT_EQ(r.Width(), 639);
  EXPECT_EQ(r.IntegerWidth(), 639);
  EXPECT_EQ(r.IntegerHeight(), 479);
  EXPECT_TRUE(r.IsValid());
  EXPECT_FALSE(BRect().IsValid());
  EXPECT_TRUE(r.Contains(BPoint(639, 0)));
  EXPECT_FALSE(r.Contains(BPoint(640, 0)));
  // Moving keeps the size, so the far corner becomes 10 + 639 and 20 + 479.
  r.OffsetTo(10, 20);
  EXPECT_EQ(r.LeftTop(), BPoint(10, 20));
  EXPECT_EQ(r.RightBottom(), BPoint(649, 499));
  r.InsetBy(5, 5);
  EXPECT_EQ(r, BRect(15, 25, 644, 494));
  r.OffsetBy(-15, -25);
  EXPECT_EQ(r.LeftTop(), BPoint(0, 0));
  EXPECT_TRUE((BRect(0, 0, 10, 10) & BRect(5, 5, 20, 20)) == BRect(5, 5, 10, 10));
  // Edges belong to the rectangle, so sharing the single point (10, 10) is enough to intersect.
  EXPECT_TRUE(BRect(0, 0, 10, 10).Intersects(BRect(10, 10, 11, 11)));
}
