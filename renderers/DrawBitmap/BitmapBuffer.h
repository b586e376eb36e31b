#ifndef TROVIX_BITMAP_BUFFER_H
#define TROVIX_BITMAP_BUFFER_H

#include "Color.h"
#include "VectorKernels.h"

#include <memory>

class ABSBitmapParser;
class BBitmap;

// A picture as colours: pixel (x, y) is element x + y × width, rows from the top. Several
// buffers may share one picture's colours (share); they are released with the last.
class BitmapBuffer {
public:
  BitmapBuffer() = default;
  ~BitmapBuffer() { clear(); }
  BitmapBuffer(const BitmapBuffer&) = delete;
  BitmapBuffer& operator=(const BitmapBuffer&) = delete;

  // Converts the picture; a colour space without a parser, or a picture too large to
  // hold, leaves the buffer empty.
  BitmapBuffer& operator=(const BBitmap& bitmap);
  // Shows the colours of another buffer, without copying them.
  void share(const BitmapBuffer& other);
  // Whether both show the same colours of one picture.
  bool sharesWith(const BitmapBuffer& other) const { return pixels && pixels == other.pixels; }

  // The bilinear sample at (x, y); the picture repeats with period 1 in both directions.
  // A non-finite coordinate counts as 0. Only for a valid buffer.
  Color get(double x, double y) const;
  // out[i] = get(x[i], y[i]) for the `count` points. Only for a valid buffer.
  void get(const double* x, const double* y, int count, Color* out) const;
  // The same with the kernels given; both give the same colours.
  void get(const double* x, const double* y, int count, Color* out, Kernels kernels) const;
  // The stored colour nearest below (x, y) for x, y in 0..1 (clamped to the picture).
  // Nothing in Trovix calls this one and get(int, int); kept for add-ons made elsewhere.
  Color getNonSubpixel(double x, double y) const;
  // The stored colour of pixel (x, y); (0, 0, 0, 0) outside the picture.
  Color get(int x, int y) const;

  int32 getWidth() const { return width; }
  int32 getHeight() const { return height; }
  int32 getSize() const { return width * height; }
  bool isValid() const { return width != 0 && height != 0 && pixels != nullptr; }
  void clear();

  // A new parser for the picture's colour space (owned by the caller), or null.
  ABSBitmapParser* getParser(const BBitmap& bitmap) const;

private:
  int32 height = 0;
  int32 width = 0;
  std::shared_ptr<const Color[]> pixels;

  friend class PictureCache; // makes buffers whose release it counts
};

#endif
