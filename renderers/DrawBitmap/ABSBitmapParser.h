#ifndef TROVIX_ABS_BITMAP_PARSER_H
#define TROVIX_ABS_BITMAP_PARSER_H

#include "Color.h"

class BBitmap;

// Reads one pixel of a picture as a colour; one subclass per colour space. Pixels outside
// the picture's memory read as (0, 0, 0, 0), as does everything in this base class.
class ABSBitmapParser {
public:
  explicit ABSBitmapParser(const BBitmap& bitmap) : bitmap(bitmap) {}
  virtual ~ABSBitmapParser() = default;

  virtual Color get(int x, int y) const;

protected:
  // The byte at offset y × BytesPerRow() + column of the picture's memory, or null when
  // that lies outside it. `column` is the byte within the row.
  const uint8* byteAt(int column, int y, int count = 1) const;

  const BBitmap& bitmap;
};

#endif
