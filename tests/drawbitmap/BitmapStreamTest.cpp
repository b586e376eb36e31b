/*
 * Checks the stream form of a bitmap, a header followed by the pixel memory, in both directions.
 * One stream is read out into bytes, those bytes or damaged variants are written to a second
 * stream, and the bitmap is then detached from that one. Detaching succeeds only after a complete,
 * valid form has arrived. The roster test covers the requests that must be refused without output.
 */
#include "BitmapHelpers.h"
#include "BitmapStream.h"
#include "TranslatorRoster.h"

#include "DataIO.h"

#include <vector>

namespace {

std::vector<uint8> streamBytes(BPositionIO& stream)
{
  off_t size = 0;
  EXPECT_EQ(stream.GetSize(&size), B_OK);
  std::vector<uint8> bytes(static_cast<size_t>(size));
  EXPECT_EQ(stream.ReadAt(0, bytes.data(), bytes.size()), ssize_t(size));
  return bytes;
}

TEST(BitmapStream, WritingTheFormBuildsTheSamePicture)
{
  auto original = bitmapWithBytes(2, 2, B_RGBA32, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  // The stream owns the bitmap it is given, so it gets a heap copy and the original stays
  // available for the comparison below.
  BBitmapStream source(new BBitmap(original.get()));
  const std::vector<uint8> form = streamBytes(source);
  ASSERT_EQ(form.size(), B_TRANSLATOR_BITMAP_HEADER_SIZE + 16);

  BBitmapStream copy;
  BBitmap* empty = nullptr;
  EXPECT_EQ(copy.DetachBitmap(&empty), B_ERROR);
  // In two pieces that split the header, as a translator might write them.
  ASSERT_EQ(copy.Write(form.data(), 10), 10);
  // Write continues at the stream's position, so this piece lands at offset 10, in the middle of
  // the header.
  ASSERT_EQ(copy.Write(form.data() + 10, form.size() - 10), ssize_t(form.size() - 10));
  BBitmap* result = nullptr;
  ASSERT_EQ(copy.DetachBitmap(&result), B_OK);
  // Detaching passes ownership to the caller; without this owner the bitmap would leak.
  std::unique_ptr<BBitmap> owned(result);
  EXPECT_EQ(result->ColorSpace(), B_RGBA32);
  EXPECT_EQ(result->Bounds().right, 1);
  EXPECT_EQ(std::memcmp(result->Bits(), original->Bits(), 16), 0);
  EXPECT_EQ(copy.DetachBitmap(&result), B_ERROR); // handed over once
}

TEST(BitmapStream, RefusesHeadersOfNoValidPicture)
{
  auto picture = bitmapWithBytes(2, 1, B_GRAY8, {7, 8});
  BBitmapStream source(new BBitmap(picture.get()));
  const std::vector<uint8> good = streamBytes(source);
  // Replaces four bytes of the good form, lowest byte first: 0x1234 becomes 34 12 00 00.
  auto withWord = [&good](size_t at, uint32 v) {
    std::vector<uint8> b = good;
    for (int i = 0; i < 4; i++)
      b.at(at + size_t(i)) = uint8(v >> (8 * i));
    return b;
  };
  const float huge = 100000;
  uint32 hugeBits;
  std::memcpy(&hugeBits, &huge, 4);
  // Each variant spoils a single header word, so a refusal can be traced to it: magic, right edge,
  // bottom edge, bytes per row, colour space and data size, in that order.
  for (const std::vector<uint8>& bad :
       {withWord(0, 0), withWord(12, hugeBits), withWord(16, hugeBits), withWord(20, 1),
        withWord(24, 0x1234), withWord(28, 999)}) {
    BBitmapStream stream;
    EXPECT_EQ(stream.Write(bad.data(), bad.size()), B_BAD_VALUE);
    BBitmap* none = nullptr;
    EXPECT_EQ(stream.DetachBitmap(&none), B_ERROR);
  }
  BBitmapStream stream;
  EXPECT_EQ(stream.WriteAt(5, good.data(), 4), B_BAD_VALUE); // a gap
  std::vector<uint8> longer = good;
  longer.push_back(0);
  EXPECT_EQ(stream.Write(longer.data(), longer.size()), B_BAD_VALUE); // beyond the picture
}

TEST(TranslatorRoster, TranslatesOnlyToTheBitmapForm)
{
  const uint8 text[] = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
  BMemoryIO source(text, sizeof text);
  BMallocIO destination;
  BTranslatorRoster* roster = BTranslatorRoster::Default();
  EXPECT_EQ(roster, BTranslatorRoster::Default());
  EXPECT_EQ(roster->Translate(&source, nullptr, nullptr, &destination, B_TRANSLATOR_BITMAP),
            B_NO_TRANSLATOR);
  EXPECT_EQ(roster->Translate(&source, nullptr, nullptr, &destination, four_char_code("JPEG")), B_NO_TRANSLATOR);
  EXPECT_EQ(roster->Translate(nullptr, nullptr, nullptr, &destination, B_TRANSLATOR_BITMAP),
            B_BAD_VALUE);
  // None of the refused calls may leave partial output behind.
  EXPECT_EQ(destination.BufferLength(), 0u);
}

} // namespace
