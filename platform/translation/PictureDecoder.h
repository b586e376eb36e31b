#ifndef TROVIX_PLATFORM_PICTURE_DECODER_H
#define TROVIX_PLATFORM_PICTURE_DECODER_H

// Internal to the translation kit: file bytes to a picture, through FFmpeg's image
// decoders.
#include "SupportDefs.h"
#include "TranslationDefs.h"

#include <memory>
#include <vector>

class BBitmap;
class BPositionIO;

// Reads a stream from its position to its end into memory; at most
// B_TRANSLATION_MAX_SOURCE_SIZE bytes (B_TRANSLATION_TOO_LARGE beyond).
status_t readWholeStream(BPositionIO& source, std::vector<uint8>& data);

// What a picture may be: pixels a side, pixels in all. The kit uses those of
// TranslationDefs.h; a test may ask for less.
struct PictureLimits {
  int32 maxSide = B_TRANSLATION_MAX_SIDE;
  int64 maxPixels = B_TRANSLATION_MAX_PIXELS;
};

// Decodes the picture in the bytes of a file (PNG, JPEG, GIF, BMP, TIFF, PBM/PGM/PPM/PAM
// or TGA, told by their content). A size beyond the limits is refused before the
// picture is allocated (B_TRANSLATION_TOO_LARGE), and so is a PNG whose data inflates
// to more than its size needs (B_ILLEGAL_DATA). `data` keeps its content, except that
// a 16-bit BMP's pixels may be moved by one byte (alignBmpPixels); it is lengthened for
// the decoder while it runs.
status_t decodePicture(std::vector<uint8>& data, std::unique_ptr<BBitmap>& picture,
                       const PictureLimits& limits = PictureLimits());

#endif
