#ifndef TROVIX_BITMAPPARSERGRAY1_H
#define TROVIX_BITMAPPARSERGRAY1_H

#include "ABSBitmapParser.h"

// B_GRAY1: one bit per pixel, the most significant bit of a byte first; bit 1 is
// white, bit 0 black; opaque.
class BitmapParserGRAY1 : public ABSBitmapParser {
public:
  using ABSBitmapParser::ABSBitmapParser;
  Color get(int x, int y) const override;
};

#endif
