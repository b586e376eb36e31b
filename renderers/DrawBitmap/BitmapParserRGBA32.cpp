/*
 * Reads a pixel as one 32-bit word and splits it into colour and transparency.
 */
#include "BitmapParserRGBA32.h"

#include "Bitmap.h"
#include "PixelWord.h"

Color BitmapParserRGBA32::get(int x, int y) const
{
  // A negative x with a positive y could otherwise land on a pixel of an earlier row.
  if (x < 0 || y < 0)
    return Color();
  const int64 word = int64(x) + int64(y) * bitmap.BytesPerRow() / 4;
  // The offset is computed in 64 bits and tested before the cast, so it cannot overflow int.
  const uint8* bytes = word * 4 > INT32_MAX ? nullptr : byteAt(int(word * 4), 0, 4);
  if (bytes == nullptr)
    return Color();
  const uint32 w = littleEndianWord(bytes);
  return Color(((w >> 16) & 0xff) / 255.0, ((w >> 8) & 0xff) / 255.0, (w & 0xff) / 255.0,
               1.0 - (w >> 24) / 255.0);
}
