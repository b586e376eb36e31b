/*
 * Picks one bit out of a packed row and answers it as black or white.
 */
#include "BitmapParserGRAY1.h"

Color BitmapParserGRAY1::get(int x, int y) const
{
  // Division truncates towards zero, so without the test x = -1 would read byte 0. For x = 10 the
  // byte is 1 and the shift is 5.
  const uint8* byte = x < 0 ? nullptr : byteAt(x / 8, y);
  if (byte == nullptr)
    return Color();
  const double v = (*byte >> (7 - x % 8)) & 1;
  return Color(v, v, v, 0);
}
