#ifndef TROVIX_PLATFORM_BITMAP_H
#define TROVIX_PLATFORM_BITMAP_H

#include "GraphicsDefs.h"
#include "Rect.h"

#include <memory>

// Bitmap creation flags.
enum : uint32 {
  B_BITMAP_CLEAR_TO_WHITE = 0x0001,
  B_BITMAP_ACCEPTS_VIEWS = 0x0002,
  B_BITMAP_IS_CONTIGUOUS = 0x0008,
};

enum { B_ANY_BYTES_PER_ROW = -1 };

// A picture in memory (no display involved). Bounds (0, 0, w - 1, h - 1) give w × h
// pixels; bounds with right < left or bottom < top give a valid bitmap of no pixels.
// Rows are BytesPerRow() bytes apart, padded to a multiple of 4. New pixels are zero
// (white with B_BITMAP_CLEAR_TO_WHITE). An unknown colour space makes InitCheck()
// B_BAD_VALUE and Bits() null.
class BBitmap {
public:
  BBitmap(BRect bounds, color_space space, bool acceptsViews = false, bool needsContiguous = false);
  BBitmap(BRect bounds, uint32 flags, color_space space, int32 bytesPerRow = B_ANY_BYTES_PER_ROW);
  // A copy of source's bounds, colour space, row layout and pixels.
  BBitmap(const BBitmap* source, bool acceptsViews = false, bool needsContiguous = false);
  virtual ~BBitmap();

  status_t InitCheck() const { return fStatus; }
  bool IsValid() const { return fStatus == B_OK; }

  void* Bits() const { return fBits.get(); }
  int32 BitsLength() const { return fLength; }
  int32 BytesPerRow() const { return fBytesPerRow; }
  color_space ColorSpace() const { return fSpace; }
  BRect Bounds() const { return fBounds; }
  uint32 Flags() const { return fFlags; }
  int32 Width() const { return fWidth; }   // pixels per row
  int32 Height() const { return fHeight; } // rows

  // Copies length bytes of data into the bitmap, starting at byte `offset` of Bits().
  // With space B_RGB32 into a B_RGB32 (or B_RGBA32) bitmap, data is taken as packed
  // three-byte red, green, blue triplets in row order and converted to the blue, green,
  // red, alpha = 255 layout, so that pixel (x, y) shows the triplet x + y × width
  // (offset 0). Any other combination copies the bytes unchanged. What does not fit is
  // dropped.
  void SetBits(const void* data, int32 length, int32 offset, color_space space);

  // The colour of pixel (x, y); (0, 0, 0, 0) outside the bitmap or for B_CMAP8.
  rgb_color GetPixel(int32 x, int32 y) const;

  // Bytes a row of `width` pixels takes in `space`, before padding; -1 if unknown.
  static int32 BytesPerPixelRow(color_space space, int32 width);

private:
  BBitmap(const BBitmap&) = delete;
  BBitmap& operator=(const BBitmap&) = delete;
  void init(BRect bounds, uint32 flags, color_space space, int32 bytesPerRow);

  std::unique_ptr<uint8[]> fBits;
  int32 fLength = 0;
  int32 fBytesPerRow = 0;
  int32 fWidth = 0;
  int32 fHeight = 0;
  BRect fBounds;
  color_space fSpace = B_NO_COLOR_SPACE;
  uint32 fFlags = 0;
  status_t fStatus = B_NO_INIT;
};

#endif
