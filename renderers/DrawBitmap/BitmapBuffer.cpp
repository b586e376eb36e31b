#include "BitmapBuffer.h"

#include "Bitmap.h"
#include "BitmapParserCMAP8.h"
#include "BitmapParserGRAY1.h"
#include "BitmapParserGRAY8.h"
#include "BitmapParserRGB32.h"
#include "BitmapParserRGBA32.h"
#include "TranslationDefs.h"
#include "TrovixLayerRendererAddOn.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#if TROVIX_HAVE_AVX2_KERNELS
#include <immintrin.h>
#endif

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

namespace {

// The points of a run mostly share their y (a row of a frame, or a row moved or scaled):
// that part is worked out once for each y in a row. Along such a row the colours of a
// column mixed between the two picture rows are the same for every point that falls
// beside it, and neighbouring points mostly share their columns (a picture drawn larger
// than it is), so the last two columns mixed are kept. Each colour is the one sample()
// gives, from the same operations.
void portableRun(const Color* pixels, int32 width, int32 height, const double* x, const double* y, int count,
                 Color* out)
{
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

#if TROVIX_HAVE_AVX2_KERNELS
// Column c mixed between two picture rows: mix(top, bottom, dy) on all four channels.
TROVIX_AVX2 inline __m256d mixedColumn(const Color* row0, const Color* row1, int32 c, __m256d dy)
{
  const __m256d top = _mm256_loadu_pd(&row0[c].red);
  const __m256d bottom = _mm256_loadu_pd(&row1[c].red);
  return _mm256_add_pd(top, _mm256_mul_pd(_mm256_sub_pd(bottom, top), dy));
}

// The columns and weights of a run's points, as between() gives them: four at a time
// where four points lie within the picture's period (0 < x < 1, a frame's own coordinates
// and most moved ones), with the same operations; the others one by one.
TROVIX_AVX2 void acrossOf(const double* x, int count, int32 width, int32* firsts, int32* seconds, double* weights)
{
  const __m256d edge = _mm256_set1_pd(double(width - 1));
  const __m128i one = _mm_set1_epi32(1);
  const __m128i last = _mm_set1_epi32(width - 1);
  const __m256d zero = _mm256_setzero_pd();
  const __m256d unit = _mm256_set1_pd(1.0);
  const __m256i lowHalves = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m256d v = _mm256_loadu_pd(x + i);
    const __m256d inside = _mm256_and_pd(_mm256_cmp_pd(v, zero, _CMP_GT_OQ), _mm256_cmp_pd(v, unit, _CMP_LT_OQ));
    if (_mm256_movemask_pd(inside) != 0xf) {
      for (int j = i; j < i + 4; j++) {
        const Between across = between(x[j], width);
        firsts[j] = across.first;
        seconds[j] = across.second;
        weights[j] = across.weight;
      }
      continue;
    }
    const __m256d p = _mm256_mul_pd(v, edge);
    const __m128i first = _mm256_cvttpd_epi32(p);
    const __m256d firstD = _mm256_cvtepi32_pd(first);
    // The low halves of the four 64-bit comparisons: -1 where p has a fraction.
    const __m256i greater = _mm256_castpd_si256(_mm256_cmp_pd(p, firstD, _CMP_GT_OQ));
    const __m128i beyond = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(greater, lowHalves));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(firsts + i), first);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(seconds + i),
                     _mm_min_epi32(_mm_add_epi32(first, _mm_and_si128(beyond, one)), last));
    _mm256_storeu_pd(weights + i, _mm256_sub_pd(p, firstD));
  }
  for (; i < count; i++) {
    const Between across = between(x[i], width);
    firsts[i] = across.first;
    seconds[i] = across.second;
    weights[i] = across.weight;
  }
}

// How many of the first values are the same bits as v[0], four compared at a time.
TROVIX_AVX2 int leadingSameAs(const double* v, int n)
{
  const __m256i first = _mm256_castpd_si256(_mm256_broadcast_sd(v));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256i same = _mm256_cmpeq_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + i)), first);
    const int mask = _mm256_movemask_pd(_mm256_castsi256_pd(same));
    if (mask != 0xf)
      return i + __builtin_ctz(~mask);
  }
  while (i < n && std::memcmp(&v[i], &v[0], sizeof(double)) == 0)
    i++;
  return i;
}

// The columns and weights of the points of a piece of a run, with the lowest and the
// highest column.
struct Across {
  int32 width = 0;
  int count = 0;
  double xs[kMaxRunPoints];
  int32 firsts[kMaxRunPoints], seconds[kMaxRunPoints];
  double weights[kMaxRunPoints];
  int32 lowest = 0, highest = 0;
};

// The last pieces' columns and weights, on each thread: the rows of a frame, scaled or
// moved the same way, mostly ask for the same coordinates along every row (a zoom, a
// move), whose columns and weights are then worked out once for the frame.
struct RecentAcross {
  static constexpr int kPieces = 8; // rows of up to 1024 points of two pictures
  Across pieces[kPieces];
  int next = 0;

  TROVIX_AVX2 const Across& of(const double* xs, int n, int32 width)
  {
    for (const Across& a : pieces)
      if (a.count == n && a.width == width && std::memcmp(a.xs, xs, sizeof(double) * size_t(n)) == 0)
        return a;
    Across& a = pieces[next];
    next = (next + 1) % kPieces;
    acrossOf(xs, n, width, a.firsts, a.seconds, a.weights);
    a.lowest = a.firsts[0];
    a.highest = a.seconds[0];
    for (int i = 1; i < n; i++) {
      a.lowest = a.firsts[i] < a.lowest ? a.firsts[i] : a.lowest;
      a.highest = a.seconds[i] > a.highest ? a.seconds[i] : a.highest;
    }
    std::memcpy(a.xs, xs, sizeof(double) * size_t(n));
    a.count = n;
    a.width = width;
    return a;
  }
};

thread_local RecentAcross recentAcross;

// The run of portableRun with a colour in one register of four doubles: a column mixed
// between two rows and the mix of two columns are three operations each, the same
// subtraction, multiplication and addition per channel as mix(). Where the whole run
// lies on one row of the picture's and its columns are close together (a row of a frame,
// scaled, moved or enlarged), each column is mixed once into a table; elsewhere every
// point mixes its two columns.
TROVIX_AVX2 void avx2Run(const Color* pixels, int32 width, int32 height, const double* x, const double* y, int count,
                         Color* out)
{
  RecentAcross& recent = recentAcross;
  for (int done = 0; done < count; done += kMaxRunPoints) {
    const int n = count - done < kMaxRunPoints ? count - done : kMaxRunPoints;
    const double* xs = x + done;
    const double* ys = y + done;
    Color* into = out + done;
    const Across& across = recent.of(xs, n, width);
    const int32* firsts = across.firsts;
    const int32* seconds = across.seconds;
    const double* weights = across.weights;
    const int32 lowest = across.lowest, highest = across.highest;
    const int sameRow = leadingSameAs(ys, n);
    if (sameRow == n && highest - lowest < kMaxRunPoints + 2) {
      const Between down = between(ys[0], height);
      const __m256d dy = _mm256_set1_pd(down.weight);
      const Color* row0 = &pixels[size_t(down.first) * size_t(width)];
      const Color* row1 = &pixels[size_t(down.second) * size_t(width)];
      __m256d columns[kMaxRunPoints + 2];
      for (int32 c = lowest; c <= highest; c++)
        columns[c - lowest] = mixedColumn(row0, row1, c, dy);
      for (int i = 0; i < n; i++) {
        const __m256d a = columns[firsts[i] - lowest];
        const __m256d b = columns[seconds[i] - lowest];
        _mm256_storeu_pd(&into[i].red, _mm256_add_pd(a, _mm256_mul_pd(_mm256_sub_pd(b, a), _mm256_set1_pd(weights[i]))));
      }
      continue;
    }
    Between down{0, 0, 0};
    __m256d dy = _mm256_setzero_pd();
    const Color* row0 = nullptr;
    const Color* row1 = nullptr;
    for (int i = 0; i < n; i++) {
      if (i == 0 || std::memcmp(&ys[i], &ys[i - 1], sizeof(double)) != 0) {
        down = between(ys[i], height);
        dy = _mm256_set1_pd(down.weight);
        row0 = &pixels[size_t(down.first) * size_t(width)];
        row1 = &pixels[size_t(down.second) * size_t(width)];
      }
      const __m256d a = mixedColumn(row0, row1, firsts[i], dy);
      const __m256d b = mixedColumn(row0, row1, seconds[i], dy);
      _mm256_storeu_pd(&into[i].red, _mm256_add_pd(a, _mm256_mul_pd(_mm256_sub_pd(b, a), _mm256_set1_pd(weights[i]))));
    }
  }
  _mm256_zeroupper(); // before code of plain x86-64 runs again (see VectorKernels.h)
}
#endif

} // namespace

void BitmapBuffer::get(const double* x, const double* y, int count, Color* out) const
{
  get(x, y, count, out, chosenKernels());
}

void BitmapBuffer::get(const double* x, const double* y, int count, Color* out, Kernels kernels) const
{
#if TROVIX_HAVE_AVX2_KERNELS
  if (kernels == Kernels::Avx2) {
    avx2Run(pixels.get(), width, height, x, y, count, out);
    return;
  }
#endif
  (void)kernels;
  portableRun(pixels.get(), width, height, x, y, count, out);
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
