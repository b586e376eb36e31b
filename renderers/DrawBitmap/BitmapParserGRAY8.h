#ifndef TROVIX_BITMAPPARSERGRAY8_H
#define TROVIX_BITMAPPARSERGRAY8_H

#include "ABSBitmapParser.h"

// B_GRAY8: one grey byte per pixel; opaque.
class BitmapParserGRAY8 : public ABSBitmapParser {
public:
  using ABSBitmapParser::ABSBitmapParser;
  Color get(int x, int y) const override;
};

#endif
