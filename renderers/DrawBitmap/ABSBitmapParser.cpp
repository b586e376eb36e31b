/*
 * Gives the colour space parsers a bounds check for their reads.
 */
#include "ABSBitmapParser.h"

#include "Bitmap.h"

Color ABSBitmapParser::get(int, int) const { return Color(); }

const uint8* ABSBitmapParser::byteAt(int column, int y, int count) const
{
  if (column < 0 || y < 0 || bitmap.Bits() == nullptr)
    return nullptr;
  // Widened before multiplying, so a large y can't overflow 32 bits.
  const int64 offset = int64(y) * bitmap.BytesPerRow() + column;
  if (offset + count > bitmap.BitsLength())
    return nullptr;
  return static_cast<const uint8*>(bitmap.Bits()) + offset;
}
