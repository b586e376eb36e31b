/*
 * Translates a source stream into the platform's bitmap form: the whole source is read into
 * memory, decoded, then copied to the destination piece by piece. Each step's failure status is
 * returned at once.
 */
#include "TranslatorRoster.h"

#include "Bitmap.h"
#include "BitmapStream.h"
#include "PictureDecoder.h"

#include <memory>
#include <vector>

BTranslatorRoster* BTranslatorRoster::Default()
{
  static BTranslatorRoster roster;
  return &roster;
}

status_t BTranslatorRoster::Translate(BPositionIO* source, const translator_info*, BMessage*,
                                      BPositionIO* destination, uint32 wantedType, uint32,
                                      const char*) const
{
  if (source == nullptr || destination == nullptr)
    return B_BAD_VALUE;
  // Refused before the source is read, so its position has not moved.
  if (wantedType != B_TRANSLATOR_BITMAP)
    return B_NO_TRANSLATOR;

  std::vector<uint8> data;
  status_t status = readWholeStream(*source, data);
  if (status != B_OK)
    return status;
  std::unique_ptr<BBitmap> picture;
  status = decodePicture(data, picture);
  if (status != B_OK)
    return status;
  data = std::vector<uint8>(); // give the file's bytes back before the copy below

  // The stream form of the picture, handed on in pieces.
  BBitmapStream form(picture.release());
  std::vector<uint8> piece(1 << 20);
  for (off_t at = 0;;) {
    const ssize_t n = form.ReadAt(at, piece.data(), piece.size());
    // Zero ends the copy with success; a negative count is passed on as the status.
    if (n <= 0)
      return n < 0 ? status_t(n) : B_OK;
    // A failure here leaves the earlier pieces in the destination.
    status = destination->WriteExactly(piece.data(), size_t(n));
    if (status != B_OK)
      return status;
    at += n;
  }
}
