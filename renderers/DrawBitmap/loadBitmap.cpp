#include "loadBitmap.h"

#include "Bitmap.h"
#include "BitmapStream.h"
#include "File.h"
#include "String.h"
#include "TranslatorRoster.h"

BBitmap* loadBitmap(const char* path, status_t* status)
{
  status_t result = B_ENTRY_NOT_FOUND;
  BBitmap* picture = nullptr;
  if (path != nullptr && *path != '\0') {
    BFile file(path, B_READ_ONLY | B_REGULAR_FILE_ONLY); // never blocks on a FIFO or device
    BBitmapStream stream;
    result = file.InitCheck();
    if (result == B_OK)
      result = BTranslatorRoster::Default()->Translate(&file, nullptr, nullptr, &stream,
                                                       B_TRANSLATOR_BITMAP);
    if (result >= B_OK)
      result = stream.DetachBitmap(&picture);
  }
  if (status != nullptr)
    *status = result < B_OK ? result : B_OK;
  return result < B_OK ? nullptr : picture;
}

BBitmap* loadBitmap(const BString& path, status_t* status)
{
  return loadBitmap(path.String(), status);
}
