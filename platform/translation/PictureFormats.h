#ifndef TROVIX_PLATFORM_PICTURE_FORMATS_H
#define TROVIX_PLATFORM_PICTURE_FORMATS_H

// Internal to the translation kit: which picture format some bytes are, and the checks
// made before a decoder sees them.
#include "SupportDefs.h"

#include <cstddef>

enum class PictureFormat { Unknown, Png, Jpeg, Gif, Bmp, Tiff, Pbm, Pgm, Ppm, Pam, Tga };

// The format by the file's own signature; TGA, which has none, by a header that makes
// sense, and only when no signature matched.
PictureFormat identifyPicture(const uint8* data, size_t size);

// Checks a PNG before decoding: B_TRANSLATION_TOO_LARGE for a size in its header beyond
// maxSide a side or maxPixels in all; B_ILLEGAL_DATA when its image data inflates to
// more bytes than that size needs (and a little more). A decoder that keeps inflating
// past that, into rows it no longer keeps, spends minutes on a file of a few MB.
status_t checkPngInflation(const uint8* data, size_t size, int32 maxSide, int64 maxPixels);

#endif
