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
#include <cstring>
#include <new>

namespace {

// floor(v) of a finite v without a call into the mathematics library: the truncation
// toward zero (with the sign of v, so that -0 stays -0), one less for a negative v with
// a fraction. From 2^52 on every double is a whole number.
inline double floorOf(double v)
{
  if (!(std::fabs(v) < 0x1p52))
    return v;
  const double t = std::copysign(static_cast<double>(static_cast<int64>(v)), v);
  return t > v ? t - 1 : t;
}

// The fractional part of a coordinate, in [0, 1). For a tiny negative v, v − floor(v)
// rounds to 1.0, which would reach one past the last pixel; non-finite values count as 0.
inline double wrap(double v)
{
  if (v > 0.0 && v < 1.0) // a frame's own coordinates: v itself, as below, sooner
    return v;
  if (!std::isfinite(v))
    return 0.0;
  const double f = v - floorOf(v);
  return f < 1.0 ? f : 0x1.fffffffffffffp-1; // the double just below 1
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

namespace {

// Where a coordinate falls between two pixels of an edge of n: the pixels and the weight
// of the second. The position lies in [0, n - 1): floor is the truncation, and ceil one
// more where there is a fraction.
struct Between {
  int32 first;
  int32 second;
  double weight;
};

inline Between between(double v, int32 n)
{
  const double p = wrap(v) * (n - 1);
  const int32 first = int32(p);
  return Between{first, std::min(first + (p > first ? 1 : 0), n - 1), p - first};
}

inline Color sample(const Color* pixels, int32 width, const Between& across, const Between& down)
{
  const Color* row0 = &pixels[size_t(down.first) * size_t(width)];
  const Color* row1 = &pixels[size_t(down.second) * size_t(width)];
  Color left = row0[across.first];
  mix(left, row1[across.first], down.weight);
  Color right = row0[across.second];
  mix(right, row1[across.second], down.weight);
  mix(left, right, across.weight);
  return left;
}

} // namespace

Color BitmapBuffer::get(double x, double y) const
{
  return sample(pixels.get(), width, between(x, width), between(y, height));
}

void BitmapBuffer::get(const double* x, const double* y, int count, Color* out) const
{
  // The points of a run mostly share their y (a row of a frame, or a row moved or
  // scaled): that part is worked out once for each y in a row. Along such a row the
  // colours of a column mixed between the two picture rows are the same for every point
  // that falls beside it, and neighbouring points mostly share their columns (a picture
  // drawn larger than it is), so the last two columns mixed are kept. Each colour is
  // the one sample() gives, from the same operations.
  Between down{0, 0, 0};
  const Color* row0 = nullptr;
  const Color* row1 = nullptr;
  int32 columnOf[2] = {-1, -1};
  Color column[2];
  auto mixColumn = [&](int slot, int32 c) {
    columnOf[slot] = c;
    column[slot] = row0[c];
    mix(column[slot], row1[c], down.weight);
  };
  auto slotOf = [&](int32 c) { return columnOf[0] == c ? 0 : columnOf[1] == c ? 1 : -1; };
  for (int i = 0; i < count; i++) {
    if (i == 0 || std::memcmp(&y[i], &y[i - 1], sizeof(double)) != 0) {
      down = between(y[i], height);
      row0 = &pixels[size_t(down.first) * size_t(width)];
      row1 = &pixels[size_t(down.second) * size_t(width)];
      columnOf[0] = columnOf[1] = -1;
    }
    const Between across = between(x[i], width);
    int left = slotOf(across.first);
    if (left < 0) {
      left = columnOf[0] == across.second ? 1 : 0;
      mixColumn(left, across.first);
    }
    int right = across.second == across.first ? left : slotOf(across.second);
    if (right < 0) {
      right = 1 - left;
      mixColumn(right, across.second);
    }
    Color c = column[left];
    mix(c, column[right], across.weight);
    out[i] = c;
  }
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
