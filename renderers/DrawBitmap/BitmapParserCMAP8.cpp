/*
 * Looks up the pixel's index byte in the system palette and scales the entry's channels to 0..1.
 */
#include "BitmapParserCMAP8.h"

#include "SystemPalette.h"

Color BitmapParserCMAP8::get(int x, int y) const
{
  const uint8* byte = byteAt(x, y);
  if (byte == nullptr)
    return Color();
  const rgb_color c = system_palette_color(*byte);
  return Color(c.red / 255.0, c.green / 255.0, c.blue / 255.0, 1.0 - c.alpha / 255.0);
}
