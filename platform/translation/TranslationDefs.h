#ifndef TROVIX_PLATFORM_TRANSLATION_DEFS_H
#define TROVIX_PLATFORM_TRANSLATION_DEFS_H

#include "GraphicsDefs.h"
#include "Rect.h"
#include "SupportDefs.h"

// The platform's picture format: a TranslatorBitmap header followed by the pixel rows.
enum : uint32 {
  B_TRANSLATOR_BITMAP = four_char_code("bits"),
};

// Status codes of the translation kit, below the general ones.
enum : status_t {
  B_TRANSLATION_ERROR_BASE = B_GENERAL_ERROR_BASE + 0x4800,
  B_NO_TRANSLATOR = B_TRANSLATION_ERROR_BASE, // no reader knows the data
  B_ILLEGAL_DATA,                              // a known format, but the data is damaged
  B_TRANSLATION_TOO_LARGE,                     // beyond the limits below
  B_TRANSLATION_OVER_BUDGET,                   // beyond what the pictures held may take together
};

// Limits of what the kit decodes, so that a small hostile file (a decompression bomb)
// cannot claim gigabytes: pixels a side, pixels in all, bytes of source data read.
// A picture of the largest size is held as four doubles a pixel (512 MiB) by Draw bitmap.
constexpr int32 B_TRANSLATION_MAX_SIDE = 16384;
constexpr int64 B_TRANSLATION_MAX_PIXELS = int64(1) << 24;
constexpr int64 B_TRANSLATION_MAX_SOURCE_SIZE = int64(256) << 20;
// What the pictures that Draw bitmap holds for a run may take together, as colours of four
// doubles a pixel: 2 GiB, 64 Mi pixels (four of the largest size). The host may set
// another budget.
constexpr int64 B_TRANSLATION_MAX_HELD_BYTES = int64(2) << 30;

// Which translator to use; we have one built-in reader, so Translate needs none.
struct translator_info {
  uint32 type = 0;
  int32 translator = 0;
  uint32 group = 0;
  float quality = 0;
  float capability = 0;
  char name[251] = {};
  char MIME[251] = {};
};

// The header of the B_TRANSLATOR_BITMAP form. On a stream it takes
// B_TRANSLATOR_BITMAP_HEADER_SIZE bytes, every field little-endian in this order
// (bounds as four 32-bit floats left, top, right, bottom).
struct TranslatorBitmap {
  uint32 magic = B_TRANSLATOR_BITMAP;
  BRect bounds;
  uint32 rowBytes = 0;
  color_space colors = B_NO_COLOR_SPACE;
  uint32 dataSize = 0;
};
constexpr size_t B_TRANSLATOR_BITMAP_HEADER_SIZE = 32;

// The header in its stream form, and back. readTranslatorBitmap checks nothing but
// the length.
void writeTranslatorBitmap(const TranslatorBitmap& header, uint8 out[B_TRANSLATOR_BITMAP_HEADER_SIZE]);
TranslatorBitmap readTranslatorBitmap(const uint8 in[B_TRANSLATOR_BITMAP_HEADER_SIZE]);

// Text for the translation status codes above; strstatus() for all others.
const char* translation_status_text(status_t status);

#endif
