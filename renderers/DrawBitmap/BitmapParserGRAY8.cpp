/*
 * Spreads one byte over three equal channels, so 51 gives 0.2 in each.
 */
#include "BitmapParserGRAY8.h"

Color BitmapParserGRAY8::get(int x, int y) const
{
  const uint8* byte = byteAt(x, y);
  if (byte == nullptr)
    return Color();
  const double v = *byte / 255.0;
  return Color(v, v, v, 0);
}
