#ifndef TROVIX_PLATFORM_BITMAP_STREAM_H
#define TROVIX_PLATFORM_BITMAP_STREAM_H

#include "DataIO.h"
#include "TranslationDefs.h"

#include <memory>

class BBitmap;

// A picture as a stream in the B_TRANSLATOR_BITMAP form: the header, then the rows.
// Reading gives that form of the held picture. Writing the form, header first and without
// gaps, builds the picture; a header that does not describe a valid picture within the limits
// of TranslationDefs.h is refused (B_BAD_VALUE), as are bytes beyond the picture. The stream
// owns its picture until DetachBitmap hands it over.
class BBitmapStream : public BPositionIO {
public:
  explicit BBitmapStream(BBitmap* bitmap = nullptr);
  ~BBitmapStream() override;

  ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
  ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
  off_t Seek(off_t position, uint32 seekMode) override;
  off_t Position() const override;
  status_t SetSize(off_t size) override;
  status_t GetSize(off_t* size) const override;

  // Hands the picture to the caller: B_OK and *outBitmap set, or B_ERROR while the stream
  // holds no complete picture (*outBitmap then null). Afterwards the stream is empty.
  status_t DetachBitmap(BBitmap** outBitmap);

private:
  BBitmapStream(const BBitmapStream&) = delete;
  BBitmapStream& operator=(const BBitmapStream&) = delete;

  off_t size() const;
  status_t makeBitmapFromHeader();

  std::unique_ptr<BBitmap> fBitmap;
  uint8 fHeader[B_TRANSLATOR_BITMAP_HEADER_SIZE] = {};
  off_t fWritten = 0; // bytes written so far (a picture being built); the end of a held one
  off_t fPosition = 0;
};

#endif
