/*
 * Checks how single pixels are decoded from the memory of the supported colour spaces. A table
 * pairs raw bytes with an expected colour, and every entry is read twice: directly through the
 * parser that the buffer chooses for the bitmap, and again through the buffer after the bitmap is
 * assigned to it. Further tests cover coordinates outside the picture and the palette behind the
 * 8-bit indexed space.
 */
#include "ABSBitmapParser.h"
#include "BitmapBuffer.h"
#include "BitmapHelpers.h"
#include "SystemPalette.h"

#include <memory>
#include <string>
#include <vector>

namespace {

struct ParserCase {
  std::string name;
  color_space space;
  int width;
  std::vector<uint8> bytes; // the first row's memory (rows are 4 bytes apart or more)
  int x;
  Color expected;
};

const double k128 = 128 / 255.0;

// Colour bytes lie in memory as blue, green, red, alpha, so {0, 128, 255} reads as red 1, green
// 128/255, blue 0. Alpha is turned into transparency: 51 gives 1 - 51/255 = 0.8. One-bit pixels
// start at the highest bit, so pixel 9 is bit 0x40 of the second byte.
const ParserCase parserCases[] = {
  {"Gray8White", B_GRAY8, 4, {0, 255, 0, 0}, 1, Color(1, 1, 1, 0)},
  {"Gray8Mid", B_GRAY8, 4, {128, 0, 0, 0}, 0, Color(k128, k128, k128, 0)},
  {"Rgb32", B_RGB32, 1, {0, 128, 255, 0}, 0, Color(1, k128, 0, 0)},
  {"Rgb32IgnoresFourthByte", B_RGB32, 2, {0, 0, 0, 0, 10, 20, 30, 77}, 1,
   Color(30 / 255.0, 20 / 255.0, 10 / 255.0, 0)},
  {"Rgba32Opaque", B_RGBA32, 1, {0, 128, 255, 255}, 0, Color(1, k128, 0, 0)},
  {"Rgba32Clear", B_RGBA32, 1, {0, 128, 255, 0}, 0, Color(1, k128, 0, 1)},
  {"Rgba32Partly", B_RGBA32, 1, {1, 2, 3, 51}, 0, Color(3 / 255.0, 2 / 255.0, 1 / 255.0, 0.8)},
  {"Cmap8Black", B_CMAP8, 4, {0, 0, 0, 0}, 0, Color(0, 0, 0, 0)},
  {"Cmap8Red", B_CMAP8, 4, {0, 180, 0, 0}, 1, Color(1, 0, 0, 0)},
  {"Cmap8White", B_CMAP8, 4, {0, 0, 215, 0}, 2, Color(1, 1, 1, 0)},
  {"Cmap8Grey", B_CMAP8, 4, {0, 0, 0, 216}, 3, Color(6 / 255.0, 6 / 255.0, 6 / 255.0, 0)},
  {"Cmap8Transparent", B_CMAP8, 4, {255, 0, 0, 0}, 0, Color(1, 1, 1, 1)},
  {"Gray1FirstBitWhite", B_GRAY1, 8, {0x80, 0, 0, 0}, 0, Color(1, 1, 1, 0)},
  {"Gray1SecondBitBlack", B_GRAY1, 8, {0x80, 0, 0, 0}, 1, Color(0, 0, 0, 0)},
  {"Gray1LastBit", B_GRAY1, 8, {0x01, 0, 0, 0}, 7, Color(1, 1, 1, 0)},
  {"Gray1SecondByte", B_GRAY1, 16, {0x00, 0x40, 0, 0}, 9, Color(1, 1, 1, 0)},
};

class ParserByColourSpace : public testing::TestWithParam<ParserCase> {};

TEST_P(ParserByColourSpace, ReadsThePixel)
{
  const ParserCase& c = GetParam();
  auto bitmap = std::make_unique<BBitmap>(BRect(0, 0, float(c.width - 1), 1), c.space);
  ASSERT_TRUE(bitmap->IsValid());
  std::memcpy(bitmap->Bits(), c.bytes.data(), c.bytes.size());
  BitmapBuffer buffer;
  // The caller owns the parser, which reads from the bitmap; the bitmap therefore has to outlive
  // it.
  std::unique_ptr<ABSBitmapParser> parser(buffer.getParser(*bitmap));
  ASSERT_NE(parser, nullptr);
  expectColor(parser->get(c.x, 0), c.expected);
  // Through the buffer the same colour arrives, and the second row (all zero bytes)
  // reads as the zero pixel of the colour space.
  buffer = *bitmap;
  ASSERT_TRUE(buffer.isValid());
  expectColor(buffer.get(c.x, 0), c.expected);
  // Compared with the parser rather than a constant, because zero bytes mean different things:
  // opaque black in B_RGB32, but fully transparent in B_RGBA32.
  expectColor(buffer.get(c.x, 1), parser->get(c.x, 1));
}

INSTANTIATE_TEST_SUITE_P(AllSpaces, ParserByColourSpace, testing::ValuesIn(parserCases),
                         [](const auto& info) { return info.param.name; });

// A parser never reads outside the picture's memory.
TEST(Parsers, AnswerZerosOutsideThePicture)
{
  for (color_space space : {B_GRAY1, B_GRAY8, B_CMAP8, B_RGB32, B_RGBA32}) {
    // Filled with white, so a stray read inside the picture's memory would not pass for the zero
    // colour.
    BBitmap bitmap(BRect(0, 0, 3, 1), B_BITMAP_CLEAR_TO_WHITE, space);
    BitmapBuffer buffer;
    std::unique_ptr<ABSBitmapParser> parser(buffer.getParser(bitmap));
    ASSERT_NE(parser, nullptr);
    // The picture is 4 × 2, so y = 2 is the first row past the end. With 16-byte rows, y = 1 << 28
    // gives an offset of 2^32, which would wrap to 0 in 32-bit arithmetic and look valid.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {0, 2}, {1 << 20, 1}, {0, 1 << 28}})
      EXPECT_EQ(parser->get(x, y), Color()) << space << " " << x << "," << y;
  }
  BBitmap any(BRect(0, 0, 1, 1), B_RGB32);
  // The base parser answers the zero colour even for a pixel inside the picture.
  EXPECT_EQ(ABSBitmapParser(any).get(0, 0), Color());
}

TEST(SystemPalette, CubeGreyRampAndTransparentLast)
{
  EXPECT_EQ(system_palette_color(0), make_color(0, 0, 0));
  // Index 51 splits into cube digits 1, 2 and 3, and a digit is worth 51 levels. The grey ramp
  // after the cube climbs by 6: index 254 is 6 × (254 - 215) = 234.
  EXPECT_EQ(system_palette_color(36 * 1 + 6 * 2 + 3), make_color(51, 102, 153));
  EXPECT_EQ(system_palette_color(215), make_color(255, 255, 255));
  EXPECT_EQ(system_palette_color(216), make_color(6, 6, 6));
  EXPECT_EQ(system_palette_color(254), make_color(234, 234, 234));
  EXPECT_EQ(system_palette_color(255), make_color(255, 255, 255, 0));
}

} // namespace
