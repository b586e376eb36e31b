#ifndef TROVIX_PIXEL_WORD_H
#define TROVIX_PIXEL_WORD_H

#include "SupportDefs.h"

// The 32-bit little-endian word at four bytes.
inline uint32 littleEndianWord(const uint8* bytes)
{
  return uint32(bytes[0]) | uint32(bytes[1]) << 8 | uint32(bytes[2]) << 16 | uint32(bytes[3]) << 24;
}

#endif
