#ifndef TROVIX_BITMAPPARSERRGB32_H
#define TROVIX_BITMAPPARSERRGB32_H

#include "ABSBitmapParser.h"

// B_RGB32: a little-endian word per pixel, red in bits 16 to 23, green 8 to 15,
// blue 0 to 7; the fourth byte is ignored and the pixel is opaque.
class BitmapParserRGB32 : public ABSBitmapParser {
public:
  using ABSBitmapParser::ABSBitmapParser;
  Color get(int x, int y) const override;
};

#endif
