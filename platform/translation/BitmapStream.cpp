/*
 * Presents a BBitmap as one run of bytes, a serialized header followed by the bitmap's own pixel
 * memory, and builds a bitmap when such bytes are written. Positions below kHeaderSize go to
 * fHeader, the rest to the bitmap's bits. The bitmap is created once the header is full; fWritten
 * then tracks how far the rows have come, and DetachBitmap needs it to reach size(). ReadAt and
 * WriteAt leave fPosition alone.
 */
#include "BitmapStream.h"

#include "Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr off_t kHeaderSize = off_t(B_TRANSLATOR_BITMAP_HEADER_SIZE);

bool isWholeNumber(float v) { return std::isfinite(v) && v == std::floor(v); }

// Pixels between two inclusive edges, or -1 when the edges are unusable.
int64 edgeLength(float from, float to)
{
  if (!isWholeNumber(from) || !isWholeNumber(to) || to < from)
    return -1;
  // Both edges count: 0 to 639 gives 640, and equal edges give 1.
  return int64(to) - int64(from) + 1;
}

} // namespace

BBitmapStream::BBitmapStream(BBitmap* bitmap) : fBitmap(bitmap)
{
  if (fBitmap) {
    TranslatorBitmap header;
    header.bounds = fBitmap->Bounds();
    header.rowBytes = uint32(fBitmap->BytesPerRow());
    header.colors = fBitmap->ColorSpace();
    header.dataSize = uint32(fBitmap->BitsLength());
    writeTranslatorBitmap(header, fHeader);
    // A picture passed in counts as fully written, so it can be detached at once.
    fWritten = size();
  }
}

BBitmapStream::~BBitmapStream() = default;

off_t BBitmapStream::size() const
{
  return fBitmap ? kHeaderSize + fBitmap->BitsLength() : fWritten;
}

ssize_t BBitmapStream::ReadAt(off_t position, void* buffer, size_t length)
{
  if (position < 0 || buffer == nullptr)
    return B_BAD_VALUE;
  if (!fBitmap)
    return 0;
  // A position at or past the end makes both copies below do nothing, and the result is 0.
  const off_t end = std::min<off_t>(size(), position + off_t(std::min<size_t>(length, INT32_MAX)));
  uint8* out = static_cast<uint8*>(buffer);
  off_t at = position;
  for (; at < end && at < kHeaderSize; at++)
    *out++ = fHeader[at];
  if (at < end) {
    std::memcpy(out, static_cast<const uint8*>(fBitmap->Bits()) + (at - kHeaderSize), size_t(end - at));
    at = end;
  }
  return ssize_t(std::max<off_t>(at - position, 0));
}

ssize_t BBitmapStream::WriteAt(off_t position, const void* buffer, size_t length)
{
  if (position < 0 || buffer == nullptr || position > fWritten)
    return B_BAD_VALUE;
  const uint8* in = static_cast<const uint8*>(buffer);
  const off_t end = position + off_t(std::min<size_t>(length, INT32_MAX));
  off_t at = position;
  for (; at < end && at < kHeaderSize; at++) {
    // Identical header bytes are accepted, so a finished picture can be written over from position
    // 0.
    if (fBitmap && fHeader[at] != *in)
      return B_BAD_VALUE; // the header of a picture already made stays as it is
    fHeader[at] = *in++;
  }
  // Rewriting earlier bytes must not lower the mark.
  fWritten = std::max(fWritten, at);
  if (!fBitmap && fWritten == kHeaderSize) {
    status_t status = makeBitmapFromHeader();
    if (status != B_OK) {
      // A refused header is forgotten, so writing must start again at position 0.
      fWritten = 0;
      return status;
    }
  }
  if (at < end) {
    if (!fBitmap || end > size())
      return B_BAD_VALUE;
    std::memcpy(static_cast<uint8*>(fBitmap->Bits()) + (at - kHeaderSize), in, size_t(end - at));
    at = end;
    fWritten = std::max(fWritten, at);
  }
  return ssize_t(at - position);
}

status_t BBitmapStream::makeBitmapFromHeader()
{
  const TranslatorBitmap header = readTranslatorBitmap(fHeader);
  const int64 width = edgeLength(header.bounds.left, header.bounds.right);
  const int64 height = edgeLength(header.bounds.top, header.bounds.bottom);
  // The sides are limited before they are multiplied, which keeps the product small.
  if (header.magic != B_TRANSLATOR_BITMAP || width < 1 || height < 1 ||
      width > B_TRANSLATION_MAX_SIDE || height > B_TRANSLATION_MAX_SIDE ||
      width * height > B_TRANSLATION_MAX_PIXELS)
    return B_BAD_VALUE;
  const int32 minimum = BBitmap::BytesPerPixelRow(header.colors, int32(width));
  // The product is taken in 64 bits, since 65536 × 65536 would wrap to 0 in 32 and could match a
  // false dataSize.
  if (minimum < 0 || header.rowBytes < uint32(minimum) || header.rowBytes > uint32(INT32_MAX) ||
      uint64(header.rowBytes) * uint64(height) != header.dataSize)
    return B_BAD_VALUE;
  auto bitmap = std::make_unique<BBitmap>(header.bounds, 0, header.colors, int32(header.rowBytes));
  if (!bitmap->IsValid())
    return bitmap->InitCheck();
  fBitmap = std::move(bitmap);
  return B_OK;
}

off_t BBitmapStream::Seek(off_t position, uint32 seekMode)
{
  off_t base;
  switch (seekMode) {
  case SEEK_SET: base = 0; break;
  case SEEK_CUR: base = fPosition; break;
  case SEEK_END: base = size(); break;
  default: return B_BAD_VALUE;
  }
  // Refuses a target before the start: with base 100, -100 gives 0 and -101 fails. Positions past
  // the end are allowed.
  if (position < -base)
    return B_BAD_VALUE;
  fPosition = base + position;
  return fPosition;
}

off_t BBitmapStream::Position() const { return fPosition; }

status_t BBitmapStream::SetSize(off_t) { return B_NOT_ALLOWED; }

status_t BBitmapStream::GetSize(off_t* outSize) const
{
  if (outSize == nullptr)
    return B_BAD_VALUE;
  *outSize = size();
  return B_OK;
}

status_t BBitmapStream::DetachBitmap(BBitmap** outBitmap)
{
  if (outBitmap == nullptr)
    return B_BAD_VALUE;
  *outBitmap = nullptr;
  // An unfinished picture stays in the stream, so writing can go on after this error.
  if (!fBitmap || fWritten < size())
    return B_ERROR;
  *outBitmap = fBitmap.release();
  // With the bitmap released and the counters at 0, WriteAt takes a new header from position 0.
  std::memset(fHeader, 0, sizeof fHeader);
  fWritten = 0;
  fPosition = 0;
  return B_OK;
}
