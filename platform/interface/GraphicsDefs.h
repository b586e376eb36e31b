#ifndef TROVIX_PLATFORM_GRAPHICS_DEFS_H
#define TROVIX_PLATFORM_GRAPHICS_DEFS_H

#include "SupportDefs.h"

// Pixel layouts. Multi-byte layouts are little-endian words, as on the platform:
// B_RGB32 and B_RGBA32 store each pixel as the bytes blue, green, red, alpha (in B_RGB32
// the alpha byte is unused and written as 255); B_RGB24 as blue, green, red.
enum color_space : uint32 {
  B_NO_COLOR_SPACE = 0x0000,
  B_RGB32 = 0x0008,
  B_RGBA32 = 0x2008,
  B_RGB24 = 0x0003,
  B_GRAY8 = 0x0002,
  B_GRAY1 = 0x0001, // one bit per pixel, most significant bit first
  B_CMAP8 = 0x0004,
};

struct rgb_color {
  uint8 red;
  uint8 green;
  uint8 blue;
  uint8 alpha;

  rgb_color& set_to(uint8 r, uint8 g, uint8 b, uint8 a = 255)
  {
    red = r;
    green = g;
    blue = b;
    alpha = a;
    return *this;
  }
  bool operator==(const rgb_color& other) const
  {
    return red == other.red && green == other.green && blue == other.blue && alpha == other.alpha;
  }
  bool operator!=(const rgb_color& other) const { return !(*this == other); }
};

inline rgb_color make_color(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255)
{
  return rgb_color{red, green, blue, alpha};
}

#endif
