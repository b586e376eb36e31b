#ifndef TROVIX_LOAD_BITMAP_H
#define TROVIX_LOAD_BITMAP_H

#include "SupportDefs.h"

class BBitmap;
class BPositionIO;
class BString;

// Reads a picture file through the translation kit. Answers the picture (owned by the
// caller) or null; `status`, when given, receives B_OK or why the file gave no picture
// (the file's open status, B_NO_TRANSLATOR, B_ILLEGAL_DATA, B_TRANSLATION_TOO_LARGE, ...).
BBitmap* loadBitmap(const char* path, status_t* status = nullptr);
BBitmap* loadBitmap(const BString& path, status_t* status = nullptr);
// The same from a file already open, read from its position to its end.
BBitmap* loadBitmap(BPositionIO& source, status_t* status = nullptr);

#endif
