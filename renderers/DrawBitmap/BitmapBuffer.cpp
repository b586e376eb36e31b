#include "BitmapBuffer.h"

#include "Bitmap.h"
#include "BitmapParserCMAP8.h"
#include "BitmapParserGRAY1.h"
#include "BitmapParserGRAY8.h"
#include "BitmapParserRGB32.h"
#include "BitmapParserRGBA32.h"
#include "TranslationDefs.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// The fractional part of a coordinate, in [0, 1). For a tiny negative v, v − floor(v)
// rounds to 1.0, which would reach one past the last pixel; non-finite values count as 0.
double wrap(double v)
{
  if (!std::isfinite(v))
    return 0.0;
  const double f = v - std::floor(v);
  return f < 1.0 ? f : std::nextafter(1.0, 0.0);
}

// Pixels along an edge from the picture's bounds; 0 when unusable or beyond the limits.
int32 edgeLength(float from, float to)
{
  const double n = double(to) - double(from);
  if (!(n >= 0) || n >= B_TRANSLATION_MAX_SIDE)
    return 0;
  return int32(n) + 1;
}

void mix(Color& a, const Color& b, double t)
{
  a.red += (b.red - a.red) * t;
  a.green += (b.green - a.green) * t;
  a.blue += (b.blue - a.blue) * t;
  a.transparency += (b.transparency - a.transparency) * t;
}

} // namespace

ABSBitmapParser* BitmapBuffer::getParser(const BBitmap& bitmap) const
{
  switch (bitmap.ColorSpace()) {
  case B_GRAY1: return new BitmapParserGRAY1(bitmap);
  case B_GRAY8: return new BitmapParserGRAY8(bitmap);
  case B_CMAP8: return new BitmapParserCMAP8(bitmap);
  case B_RGB32: return new BitmapParserRGB32(bitmap);
  case B_RGBA32: return new BitmapParserRGBA32(bitmap);
  default: return nullptr;
  }
}

BitmapBuffer& BitmapBuffer::operator=(const BBitmap& bitmap)
{
  std::unique_ptr<ABSBitmapParser> parser(getParser(bitmap));
  clear();
  if (!parser)
    return *this;
  const BRect bounds = bitmap.Bounds();
  const int32 h = edgeLength(bounds.top, bounds.bottom);
  const int32 w = edgeLength(bounds.left, bounds.right);
  if (w == 0 || h == 0 || int64(w) * h > B_TRANSLATION_MAX_PIXELS)
    return *this;
  std::shared_ptr<Color[]> colours(new (std::nothrow) Color[size_t(w) * size_t(h)]);
  if (!colours)
    return *this;
  for (int32 y = 0; y < h; y++)
    for (int32 x = 0; x < w; x++)
      colours[size_t(x) + size_t(y) * size_t(w)] = parser->get(x, y);
  height = h;
  width = w;
  pixels = std::move(colours);
  return *this;
}

void BitmapBuffer::share(const BitmapBuffer& other)
{
  if (&other == this)
    return;
  height = other.height;
  width = other.width;
  pixels = other.pixels;
}

Color BitmapBuffer::get(double x, double y) const
{
  const double px = wrap(x) * (width - 1);
  const double py = wrap(y) * (height - 1);
  const int32 x0 = int32(std::floor(px)), y0 = int32(std::floor(py));
  const int32 x1 = std::min(int32(std::ceil(px)), width - 1);
  const int32 y1 = std::min(int32(std::ceil(py)), height - 1);
  const double dx = px - x0, dy = py - y0;

  const Color* row0 = &pixels[size_t(y0) * size_t(width)];
  const Color* row1 = &pixels[size_t(y1) * size_t(width)];
  Color left = row0[x0];
  mix(left, row1[x0], dy);
  Color right = row0[x1];
  mix(right, row1[x1], dy);
  mix(left, right, dx);
  return left;
}

Color BitmapBuffer::getNonSubpixel(double x, double y) const
{
  auto index = [](double v, int32 n) {
    const double i = std::trunc((n - 1) * v);
    return i >= 0 && i < n ? int32(i) : i >= n ? n - 1 : 0; // NaN gives 0
  };
  if (!isValid())
    return Color();
  return get(index(x, width), index(y, height));
}

Color BitmapBuffer::get(int x, int y) const
{
  if (!isValid() || x < 0 || y < 0 || x >= width || y >= height)
    return Color();
  return pixels[size_t(x) + size_t(y) * size_t(width)];
}

void BitmapBuffer::clear()
{
  pixels.reset();
  width = 0;
  height = 0;
}
