#ifndef TROVIX_BITMAPPARSERCMAP8_H
#define TROVIX_BITMAPPARSERCMAP8_H

#include "ABSBitmapParser.h"

// B_CMAP8: one index byte per pixel into the system palette; transparency is
// 1 − alpha / 255 of the palette colour.
class BitmapParserCMAP8 : public ABSBitmapParser {
public:
  using ABSBitmapParser::ABSBitmapParser;
  Color get(int x, int y) const override;
};

#endif
