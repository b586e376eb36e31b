#ifndef TROVIX_BITMAPPARSERRGBA32_H
#define TROVIX_BITMAPPARSERRGBA32_H

#include "ABSBitmapParser.h"

// B_RGBA32: as B_RGB32, with alpha in bits 24 to 31; transparency is
// 1 − alpha / 255, so an alpha of 255 is opaque.
class BitmapParserRGBA32 : public ABSBitmapParser {
public:
  using ABSBitmapParser::ABSBitmapParser;
  Color get(int x, int y) const override;
};

#endif
