/*
 * Decodes a picture through the translation kit into a BBitmap that the caller must delete. The
 * path overloads check and open the file, then pass it to the BPositionIO overload, which does the
 * decoding.
 */
#include "loadBitmap.h"

#include "Bitmap.h"
#include "BitmapStream.h"
#include "File.h"
#include "String.h"
#include "TranslatorRoster.h"

BBitmap* loadBitmap(const char* path, status_t* status)
{
  if (path == nullptr || *path == '\0') {
    if (status != nullptr)
      *status = B_ENTRY_NOT_FOUND;
    return nullptr;
  }
  BFile file(path, B_READ_ONLY | B_REGULAR_FILE_ONLY); // never blocks on a FIFO or device
  if (file.InitCheck() != B_OK) {
    if (status != nullptr)
      *status = file.InitCheck();
    return nullptr;
  }
  return loadBitmap(file, status);
}

BBitmap* loadBitmap(const BString& path, status_t* status)
{
  return loadBitmap(path.String(), status);
}

BBitmap* loadBitmap(BPositionIO& source, status_t* status)
{
  BBitmapStream stream;
  status_t result =
      BTranslatorRoster::Default()->Translate(&source, nullptr, nullptr, &stream, B_TRANSLATOR_BITMAP);
  BBitmap* picture = nullptr;
  // Detaching takes the bitmap from the stream, which would otherwise delete it on return.
  if (result >= B_OK)
    result = stream.DetachBitmap(&picture);
  // Results above B_OK count as success too and are reported as plain B_OK.
  if (status != nullptr)
    *status = result < B_OK ? result : B_OK;
  return result < B_OK ? nullptr : picture;
}
