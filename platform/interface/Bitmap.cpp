/*
 * Keeps a picture in one block of bytes and converts pixels on the way in and out. The
 * constructors hand over to init(), which works out the size, checks it and allocates; the outcome
 * stays in fStatus, which SetBits() and GetPixel() check before they touch the block. Both find a
 * row by multiplying its number by fBytesPerRow, never by the width, because rows may be padded.
 */
#include "Bitmap.h"

#include <cstring>
#include <limits>
#include <new>

namespace {

// Pixels along an edge from its two inclusive coordinates; -1 when absurdly large.
int32 pixelsBetween(float from, float to)
{
  // Coordinates are inclusive: 0 to 31 gives 32 pixels, and a fractional 0 to 31.5 rounds up to
  // 33.
  if (!(to >= from)) // also catches NaN
    return 0;
  double n = std::ceil(double(to) - double(from)) + 1.0;
  if (n > double(std::numeric_limits<int32>::max()))
    return -1;
  return int32(n);
}

uint32 viewFlags(bool acceptsViews, bool needsContiguous)
{
  return (acceptsViews ? uint32(B_BITMAP_ACCEPTS_VIEWS) : 0u) |
         (needsContiguous ? uint32(B_BITMAP_IS_CONTIGUOUS) : 0u);
}

} // namespace

BBitmap::BBitmap(BRect bounds, color_space space, bool acceptsViews, bool needsContiguous)
{
  init(bounds, viewFlags(acceptsViews, needsContiguous),
       space, B_ANY_BYTES_PER_ROW);
}

BBitmap::BBitmap(BRect bounds, uint32 flags, color_space space, int32 bytesPerRow)
{
  init(bounds, flags, space, bytesPerRow);
}

BBitmap::BBitmap(const BBitmap* source, bool acceptsViews, bool needsContiguous)
{
  if (source == nullptr || !source->IsValid()) {
    fStatus = B_BAD_VALUE;
    return;
  }
  // Passing on the source's row length gives both blocks the same size, so one memcpy of fLength
  // bytes fits. The source's flags are not carried over.
  init(source->fBounds,
       viewFlags(acceptsViews, needsContiguous),
       source->fSpace, source->fBytesPerRow);
  if (fStatus == B_OK && fLength > 0)
    memcpy(fBits.get(), source->fBits.get(), size_t(fLength));
}

BBitmap::~BBitmap() = default;

int32 BBitmap::BytesPerPixelRow(color_space space, int32 width)
{
  // Computed in 64 bits, since a large width times 4 would overflow int32.
  int64 w = width;
  int64 n;
  switch (space) {
  case B_RGB32:
  case B_RGBA32: n = w * 4; break;
  case B_RGB24: n = w * 3; break;
  case B_GRAY8:
  case B_CMAP8: n = w; break;
  // Partial bytes round up: 9 pixels take (9 + 7) / 8 = 2 bytes.
  case B_GRAY1: n = (w + 7) / 8; break;
  default: return -1;
  }
  return n > std::numeric_limits<int32>::max() ? -1 : int32(n);
}

void BBitmap::init(BRect bounds, uint32 flags, color_space space, int32 bytesPerRow)
{
  fBounds = bounds;
  fSpace = space;
  fFlags = flags;
  fWidth = pixelsBetween(bounds.left, bounds.right);
  fHeight = pixelsBetween(bounds.top, bounds.bottom);
  if (fWidth < 0 || fHeight < 0) {
    fWidth = fHeight = 0;
    fStatus = B_BAD_VALUE;
    return;
  }
  // One empty edge empties the other too: 10 by 0 becomes 0 by 0.
  if (fWidth == 0 || fHeight == 0)
    fWidth = fHeight = 0;
  int32 minimum = BytesPerPixelRow(space, fWidth);
  if (minimum < 0) {
    fStatus = B_BAD_VALUE;
    return;
  }
  // Five B_RGB24 pixels need 15 bytes and are padded to 16. A row length given by the caller
  // replaces this value unrounded, but must hold the pixels.
  int64 padded = (int64(minimum) + 3) / 4 * 4;
  if (bytesPerRow != B_ANY_BYTES_PER_ROW) {
    if (bytesPerRow < minimum) {
      fStatus = B_BAD_VALUE;
      return;
    }
    padded = bytesPerRow;
  }
  // The product must stay 64-bit until it is checked, because both lengths are stored as int32.
  int64 length = padded * fHeight;
  if (padded > std::numeric_limits<int32>::max() || length > std::numeric_limits<int32>::max()) {
    fStatus = B_NO_MEMORY;
    return;
  }
  fBytesPerRow = int32(padded);
  fLength = int32(length);
  // At least one byte, so that a valid bitmap always has non-null Bits().
  fBits.reset(new (std::nothrow) uint8[size_t(std::max<int64>(length, 1))]);
  if (!fBits) {
    fLength = 0;
    fStatus = B_NO_MEMORY;
    return;
  }
  memset(fBits.get(), (flags & B_BITMAP_CLEAR_TO_WHITE) ? 0xff : 0, size_t(std::max<int64>(length, 1)));
  fStatus = B_OK;
}

void BBitmap::SetBits(const void* data, int32 length, int32 offset, color_space space)
{
  if (fStatus != B_OK || data == nullptr || length <= 0 || offset < 0 || offset >= fLength)
    return;
  const uint8* in = static_cast<const uint8*>(data);
  if (space == B_RGB32 && (fSpace == B_RGB32 || fSpace == B_RGBA32)) {
    // Start at the pixel that holds byte `offset`, then fill pixel after pixel.
    int32 row = offset / fBytesPerRow;
    // With 8 bytes per row, offset 12 is row 1, column 1. An offset inside the row padding gives a
    // column past the width, which the loop moves to the next row.
    int32 column = (offset % fBytesPerRow) / 4;
    // One or two bytes left over at the end of data are ignored.
    for (int32 i = 0; i + 3 <= length; i += 3) {
      if (column >= fWidth) {
        column = 0;
        ++row;
      }
      if (row >= fHeight)
        break;
      uint8* out = fBits.get() + size_t(row) * size_t(fBytesPerRow) + size_t(column) * 4;
      out[0] = in[i + 2]; // blue
      out[1] = in[i + 1]; // green
      out[2] = in[i];     // red
      out[3] = 255;       // alpha
      ++column;
    }
    return;
  }
  // A plain copy runs across row padding as well, so data must have this bitmap's row layout.
  size_t n = std::min<size_t>(size_t(length), size_t(fLength - offset));
  memcpy(fBits.get() + offset, in, n);
}

rgb_color BBitmap::GetPixel(int32 x, int32 y) const
{
  rgb_color none{0, 0, 0, 0};
  if (fStatus != B_OK || x < 0 || y < 0 || x >= fWidth || y >= fHeight)
    return none;
  const uint8* row = fBits.get() + size_t(y) * size_t(fBytesPerRow);
  switch (fSpace) {
  case B_RGB32: {
    const uint8* p = row + size_t(x) * 4;
    return rgb_color{p[2], p[1], p[0], 255};
  }
  case B_RGBA32: {
    const uint8* p = row + size_t(x) * 4;
    return rgb_color{p[2], p[1], p[0], p[3]};
  }
  case B_RGB24: {
    const uint8* p = row + size_t(x) * 3;
    return rgb_color{p[2], p[1], p[0], 255};
  }
  case B_GRAY8: return rgb_color{row[x], row[x], row[x], 255};
  case B_GRAY1: {
    // The leftmost pixel is the top bit: x = 10 tests mask 0x20 of byte 1.
    uint8 v = (row[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
    return rgb_color{v, v, v, 255};
  }
  default: return none;
  }
}
