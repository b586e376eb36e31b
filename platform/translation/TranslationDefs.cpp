/*
 * Turns the picture header into its 32-byte stream form and back, and gives status codes a text.
 * Writer and reader share the word and float helpers and must use the same offsets, so a field
 * moved in one has to move in the other.
 */
#include "TranslationDefs.h"

#include <cstring>

namespace {

// Shifts make the byte order independent of the host: 0x01020304 is stored as 04 03 02 01.
void putWord(uint8* out, uint32 value)
{
  for (int i = 0; i < 4; i++)
    out[i] = uint8(value >> (8 * i));
}

uint32 getWord(const uint8* in)
{
  return uint32(in[0]) | uint32(in[1]) << 8 | uint32(in[2]) << 16 | uint32(in[3]) << 24;
}

void putFloat(uint8* out, float value)
{
  // Copying the bits through memcpy avoids the undefined behaviour of reading a float through an
  // integer pointer; 1.0f goes out as 00 00 80 3F.
  uint32 word;
  std::memcpy(&word, &value, sizeof word);
  putWord(out, word);
}

float getFloat(const uint8* in)
{
  const uint32 word = getWord(in);
  float value;
  std::memcpy(&value, &word, sizeof value);
  return value;
}

} // namespace

void writeTranslatorBitmap(const TranslatorBitmap& header, uint8 out[B_TRANSLATOR_BITMAP_HEADER_SIZE])
{
  putWord(out, header.magic);
  putFloat(out + 4, header.bounds.left);
  putFloat(out + 8, header.bounds.top);
  putFloat(out + 12, header.bounds.right);
  putFloat(out + 16, header.bounds.bottom);
  putWord(out + 20, header.rowBytes);
  putWord(out + 24, uint32(header.colors));
  putWord(out + 28, header.dataSize);
}

TranslatorBitmap readTranslatorBitmap(const uint8 in[B_TRANSLATOR_BITMAP_HEADER_SIZE])
{
  TranslatorBitmap header;
  header.magic = getWord(in);
  header.bounds = BRect(getFloat(in + 4), getFloat(in + 8), getFloat(in + 12), getFloat(in + 16));
  header.rowBytes = getWord(in + 20);
  header.colors = color_space(getWord(in + 24));
  header.dataSize = getWord(in + 28);
  return header;
}

const char* translation_status_text(status_t status)
{
  switch (status) {
  case B_NO_TRANSLATOR: return "no translator for this data (unknown picture format)";
  case B_ILLEGAL_DATA: return "damaged picture data";
  case B_TRANSLATION_TOO_LARGE: return "picture too large";
  case B_TRANSLATION_OVER_BUDGET: return "pictures too large together";
  default: return strstatus(status);
  }
}
