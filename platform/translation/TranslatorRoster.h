#ifndef TROVIX_PLATFORM_TRANSLATOR_ROSTER_H
#define TROVIX_PLATFORM_TRANSLATOR_ROSTER_H

#include "TranslationDefs.h"

class BMessage;
class BPositionIO;

// Turns picture files into the B_TRANSLATOR_BITMAP form. One built-in reader, FFmpeg's
// image decoders, knows PNG, JPEG, GIF (first frame), BMP, TIFF (first page), TGA and the
// Netpbm formats (PBM, PGM, PPM, PAM). Colour pictures become B_RGB32, pictures with
// alpha B_RGBA32 (grey with alpha too), grey ones B_GRAY8; samples of more than 8 bits
// keep their high 8.
class BTranslatorRoster {
public:
  static BTranslatorRoster* Default();

  // Reads the source from its current position to its end and writes the picture to
  // destination in the wanted form. Only B_TRANSLATOR_BITMAP can be wanted; info,
  // ioExtension and the hints are not needed. Answers B_OK, B_NO_TRANSLATOR (unknown
  // data or wanted type), B_ILLEGAL_DATA (damaged), B_TRANSLATION_TOO_LARGE (beyond the
  // limits of TranslationDefs.h, checked before decoding), B_BAD_VALUE (a null stream),
  // or the status of a failed read or write.
  status_t Translate(BPositionIO* source, const translator_info* info, BMessage* ioExtension,
                     BPositionIO* destination, uint32 wantedType, uint32 hintType = 0,
                     const char* hintMIME = nullptr) const;

private:
  BTranslatorRoster() = default;
};

#endif
