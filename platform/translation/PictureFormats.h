#ifndef TROVIX_PLATFORM_PICTURE_FORMATS_H
#define TROVIX_PLATFORM_PICTURE_FORMATS_H

// Internal to the translation kit: which picture format some bytes are, and the checks
// made before a decoder sees them.
#include "SupportDefs.h"

#include <cstddef>
#include <vector>

enum class PictureFormat { Unknown, Png, Jpeg, Gif, Bmp, Tiff, Pbm, Pgm, Ppm, Pam, Tga };

// The format by the file's own signature; TGA, which has none, by a header that makes
// sense, and only when no signature matched.
PictureFormat identifyPicture(const uint8* data, size_t size);

// Checks a PNG before decoding: B_TRANSLATION_TOO_LARGE for a size in its header beyond
// maxSide a side or maxPixels in all; B_ILLEGAL_DATA when its image data inflates to
// more bytes than that size needs (and a little more). A decoder that keeps inflating
// past that, into rows it no longer keeps, spends minutes on a file of a few MB. The
// same for the compressed texts and colour profiles (zTXt, iTXt, iCCP), which decoders
// inflate into memory whole: together they may inflate to kMaxPngTextBytes.
inline constexpr uint64 kMaxPngTextBytes = uint64(16) << 20;
status_t checkPngInflation(const uint8* data, size_t size, int32 maxSide, int64 maxPixels);

// Checks a TIFF before decoding. FFmpeg's decoder (5.1) takes a Deflate strip that ends
// early for a whole one and copies the rest from memory that nothing wrote, so the
// picture would show whatever that memory held. A Deflate TIFF is read only when its
// first directory says clearly what each strip holds and every strip inflates to that
// (else B_ILLEGAL_DATA); LZMA, tiles and subsampled YCbCr, which are not checked here,
// are not read (B_NO_TRANSLATOR).
status_t checkTiffStrips(const uint8* data, size_t size);

// Checks a run-length coded TGA before decoding. FFmpeg's decoder (5.1) takes the colour
// of a repeated run from a buffer of its own that it fills only from the bytes there
// are, so a file that ends inside that colour would show bytes nothing wrote there
// (B_ILLEGAL_DATA). Other TGAs, and those that end elsewhere, are left to the decoder.
status_t checkTgaRuns(const uint8* data, size_t size);

// Moves the pixels of a 16-bit BMP onto an even offset. FFmpeg's decoder (5.1) reads them
// as 16-bit words where the file puts them, and pixels that start at an odd offset (which
// the format allows) would be read through misaligned pointers, undefined behaviour that a
// vectorised or strict-alignment build may fault on. One byte is inserted before them and
// the file's offset raised by one; the picture is the same. Other files stay as they are.
void alignBmpPixels(std::vector<uint8>& data);

#endif
