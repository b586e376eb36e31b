#ifndef TROVIX_PLATFORM_PICTURE_DECODER_H
#define TROVIX_PLATFORM_PICTURE_DECODER_H

// Internal to the translation kit: file bytes to a picture, through stb_image.
#include "SupportDefs.h"

#include <memory>
#include <vector>

class BBitmap;
class BPositionIO;

// Reads a stream from its position to its end into memory; at most
// B_TRANSLATION_MAX_SOURCE_SIZE bytes (B_TRANSLATION_TOO_LARGE beyond).
status_t readWholeStream(BPositionIO& source, std::vector<uint8>& data);

// Decodes picture bytes. The size in the file's header is checked against the limits
// before any pixel is decoded.
status_t decodePicture(const std::vector<uint8>& data, std::unique_ptr<BBitmap>& picture);

#endif
