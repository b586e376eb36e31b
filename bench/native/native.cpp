// The work of each bench/peers case written as the fastest code we can write for it:
// the limit that the engine is measured against. Each case makes the same frames as the
// trovix scene, bit for bit (--crc prints the checksums that `trovix render --output crc`
// writes, so `diff` shows it), with nothing of the engine in between: no layers, events,
// requests, parameters or runs. What does not change along a frame is worked out once per
// frame (the columns and weights of a picture's samples, formula values), what does not
// change along a row once per row (the picture's rows mixed column by column); a row's
// colours go to 8-bit bytes and into the checksum while they are in the cache, as the
// engine does with its bands. The inner loops are compiled for AVX2 where the processor
// has it (the same operations, so the same bits; the build itself is for plain x86-64).
//
//   bench_native --case NAME [--size WxH] [--frames N] [--jobs N] [--crc]
//
// NAME: gradient, crossfade, zoom, noise, motionblur, plasma, fadein, solarize,
// scalemove, combine, quaternionblur. Frame k is at k / 25 s. Prints the frames per second
// and the nanoseconds per pixel; with --crc, `INDEX, 0xADLER32` for every frame instead.
// Pictures are read from examples/pictures/ (run it from the repository, as run.sh does).

#include "Adler32.h"
#include "Color.h"
#include "Drand48.h"
#include "FrameBytes.h"
#include "QuaternionRenderer.h"
#include "RandomSequence.h"
#include "VectorKernels.h"
#include "parser.h"

#include <stb/stb_image.h>

#if TROVIX_HAVE_AVX2_KERNELS
#include <immintrin.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The inner loops the compiler vectorises itself: the AVX2 clone where the processor has it.
#if TROVIX_HAVE_AVX2_KERNELS && !defined(__clang__)
#define HOT __attribute__((target_clones("avx2", "default")))
#else
#define HOT
#endif

constexpr double kFps = 25;

// ---- pictures, as Draw bitmap holds and samples them ------------------------------------

struct Picture {
  int width = 0, height = 0;
  std::vector<Color> pixels;
};

// A PNG as colours: red, green and blue / 255, transparency 1 - alpha / 255 (0 without alpha).
Picture loadPicture(const char* path)
{
  Picture p;
  int channels = 0;
  unsigned char* bytes = stbi_load(path, &p.width, &p.height, &channels, 4);
  if (bytes == nullptr) {
    std::fprintf(stderr, "bench_native: cannot read %s (run from the repository)\n", path);
    std::exit(1);
  }
  p.pixels.resize(size_t(p.width) * size_t(p.height));
  for (size_t i = 0; i < p.pixels.size(); i++) {
    const unsigned char* b = bytes + 4 * i;
    p.pixels[i] = Color(b[0] / 255.0, b[1] / 255.0, b[2] / 255.0, channels == 4 ? 1.0 - b[3] / 255.0 : 0);
  }
  stbi_image_free(bytes);
  return p;
}

// Where a coordinate falls between two pixels of an edge of n (the picture repeats with
// period 1): the two pixels and the weight of the second.
struct Between {
  int first, second;
  double weight;
};

double floorOf(double v)
{
  if (!(std::fabs(v) < 0x1p52))
    return v;
  const double t = std::copysign(static_cast<double>(static_cast<int64_t>(v)), v);
  return t > v ? t - 1 : t;
}

Between between(double v, int n)
{
  double f = v;
  if (!(v > 0.0 && v < 1.0)) {
    f = std::isfinite(v) ? v - floorOf(v) : 0.0;
    if (!(f < 1.0))
      f = 0x1.fffffffffffffp-1;
  }
  const double p = f * (n - 1);
  const int first = int(p);
  return Between{first, std::min(first + (p > first ? 1 : 0), n - 1), p - first};
}

inline void mix(Color& a, const Color& b, double t)
{
  a.red += (b.red - a.red) * t;
  a.green += (b.green - a.green) * t;
  a.blue += (b.blue - a.blue) * t;
  a.transparency += (b.transparency - a.transparency) * t;
}

// A picture sampled at the frame's columns mapped by one function of x for the whole
// frame: the columns and weights once per frame, each row's mixed columns once per row.
struct Sampler {
  const Picture* picture = nullptr;
  std::vector<Between> across; // per frame column
  int lowest = 0, highest = 0;

  void frame(const Picture& p, int width, const std::function<double(double)>& u)
  {
    picture = &p;
    across.resize(size_t(width));
    lowest = p.width;
    highest = 0;
    for (int c = 0; c < width; c++) {
      across[size_t(c)] = between(u(static_cast<double>(c) / width), p.width);
      lowest = std::min(lowest, across[size_t(c)].first);
      highest = std::max(highest, across[size_t(c)].second);
    }
  }
};

// The row of samples at picture coordinate v: out[c] for every column.
HOT void sampleRow(const Sampler& s, double v, std::vector<Color>& columns, Color* out)
{
  const Picture& p = *s.picture;
  const Between down = between(v, p.height);
  const Color* row0 = &p.pixels[size_t(down.first) * size_t(p.width)];
  const Color* row1 = &p.pixels[size_t(down.second) * size_t(p.width)];
  columns.resize(size_t(p.width));
  for (int c = s.lowest; c <= s.highest; c++) {
    Color m = row0[c];
    mix(m, row1[c], down.weight);
    columns[size_t(c)] = m;
  }
  const int width = int(s.across.size());
  for (int c = 0; c < width; c++) {
    const Between& a = s.across[size_t(c)];
    Color m = columns[size_t(a.first)];
    mix(m, columns[size_t(a.second)], a.weight);
    out[c] = m;
  }
}

// ---- the cases ---------------------------------------------------------------------------

// A case: set up for the frame at t, then colour rows (row r of `height`, `width` colours),
// or make a row's bytes straight away (greys, one colour).
struct Case {
  virtual ~Case() = default;
  virtual void frame(double t, int width, int height) = 0;
  virtual void row(int, int, int, Color*) const {}
  virtual void bytesOfRow(int r, int width, int height, Color* colours, uint8* bytes) const
  {
    row(r, width, height, colours);
    colorsToRGB24(colours, size_t(width), bytes, chosenKernels());
  }
};

// ---- greys: a value per pixel, its bytes made from it ------------------------------------

// The grey of distance ratio d / radius, as Fill gradiant circle gives it.
inline double greyOf(double d, double radius)
{
  const double f = d / radius;
  return f > 1 ? 1 : std::isnan(f) ? (d == 0 ? 0 : 1) : f;
}

#if TROVIX_HAVE_AVX2_KERNELS
__attribute__((target("avx2"))) inline __m256d greyOf(__m256d d, __m256d radius)
{
  const __m256d f = _mm256_div_pd(d, radius);
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d atCentre = _mm256_blendv_pd(one, _mm256_setzero_pd(), _mm256_cmp_pd(d, _mm256_setzero_pd(), _CMP_EQ_OQ));
  const __m256d checked = _mm256_blendv_pd(f, atCentre, _mm256_cmp_pd(f, f, _CMP_UNORD_Q));
  return _mm256_blendv_pd(checked, one, _mm256_cmp_pd(f, one, _CMP_GT_OQ));
}

// Bytes of four greys (each channel g * 255 truncated), twelve of them; g within 0..1.
__attribute__((target("avx2"))) inline void greyBytes(__m256d g, uint8* out)
{
  const __m128i v = _mm256_cvttpd_epi32(_mm256_mul_pd(g, _mm256_set1_pd(255.0)));
  const __m128i rgb = _mm_shuffle_epi8(v, _mm_setr_epi8(0, 0, 0, 4, 4, 4, 8, 8, 8, 12, 12, 12, -1, -1, -1, -1));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), rgb);
  const int last = _mm_extract_epi32(rgb, 2);
  std::memcpy(out + 8, &last, 4);
}
#endif

// A row of greys from f(x) into bytes: four pixels at a time with AVX2 (fx4 on the
// column's x values), one by one elsewhere.
template <class One>
void scalarGreys(int width, One one, uint8* bytes)
{
  for (int c = 0; c < width; c++) {
    const Color g(one(static_cast<double>(c) / width), 0, 0, 0);
    const double v = g.red;
    const Color k(v, v, v, 0);
    colorsToRGB24(&k, 1, bytes + 3 * c, Kernels::Portable);
  }
}

#if TROVIX_HAVE_AVX2_KERNELS
__attribute__((target("avx2"))) void gradientBytesAvx2(double cx, double cy, double radius, double y, int width,
                                                       uint8* bytes)
{
  const __m256d r = _mm256_set1_pd(radius), x0 = _mm256_set1_pd(cx), dy = _mm256_set1_pd(cy - y);
  const __m256d dy2 = _mm256_mul_pd(dy, dy), w = _mm256_set1_pd(double(width));
  int c = 0;
  for (; c + 4 <= width; c += 4) {
    const __m256d x = _mm256_div_pd(_mm256_setr_pd(c, c + 1, c + 2, c + 3), w);
    const __m256d dx = _mm256_sub_pd(x0, x);
    greyBytes(greyOf(_mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), dy2)), r), bytes + 3 * c);
  }
  _mm256_zeroupper();
  for (; c < width; c++) {
    const double x = static_cast<double>(c) / width;
    const double v = greyOf(std::sqrt((cx - x) * (cx - x) + (cy - y) * (cy - y)), radius);
    const Color k(v, v, v, 0);
    colorsToRGB24(&k, 1, bytes + 3 * c, Kernels::Portable);
  }
}
#endif

void gradientBytes(double cx, double cy, double radius, double y, int width, uint8* bytes)
{
#if TROVIX_HAVE_AVX2_KERNELS
  if (processorHasAvx2())
    return gradientBytesAvx2(cx, cy, radius, y, width, bytes);
#endif
  scalarGreys(width, [&](double x) { return greyOf(std::sqrt((cx - x) * (cx - x) + (cy - y) * (cy - y)), radius); },
              bytes);
}

// Fill gradiant circle at its defaults.
struct Gradient : Case {
  void frame(double, int, int) override {}
  void bytesOfRow(int r, int width, int height, Color*, uint8* bytes) const override
  {
    gradientBytes(0.5, 0.5, 0.7, static_cast<double>(r) / height, width, bytes);
  }
};

// One colour for the whole frame, worked out once (a cross fade or a fade of fixed colours).
struct OneColour : Case {
  std::function<Color(double)> at;
  std::vector<uint8> rowBytes; // every row's
  explicit OneColour(std::function<Color(double)> colourAt) : at(std::move(colourAt)) {}
  void frame(double t, int width, int) override
  {
    const std::vector<Color> colours(size_t(width), at(t));
    rowBytes.resize(size_t(width) * 3);
    colorsToRGB24(colours.data(), colours.size(), rowBytes.data(), chosenKernels());
  }
  void bytesOfRow(int, int, int, Color*, uint8* bytes) const override
  {
    std::memcpy(bytes, rowBytes.data(), rowBytes.size());
  }
};

Color crossFadeAt(double t)
{
  Color c;
  c.gradiant(Color(0.9, 0.45, 0.1, 0), Color(0.1, 0.3, 0.8, 0), parse("0.5+0.5*Sin(X*2*pi)", t));
  return c;
}

Color fadeInAt(double t)
{
  Color c(0.9, 0.45, 0.1, 0);
  c.gradiant(Color(0, 0, 0, 0), c, t / 4);
  return c;
}

// A picture (testcard) sampled along every row at the frame's u(x), v(y), changed by `apply`.
struct PictureCase : Case {
  Picture picture;
  Sampler sampler;
  double scaleX = 1, moveX = 0, scaleY = 1, moveY = 0;
  PictureCase() : picture(loadPicture("examples/pictures/testcard.png")) {}
  void frame(double, int width, int) override
  {
    sampler.frame(picture, width, [this](double x) { return x * scaleX + moveX; });
  }
};

// Zoomer over Draw bitmap: scaled about the middle from 0 to 1 over 4 s.
struct Zoom : PictureCase {
  void frame(double t, int width, int) override
  {
    const double s = 0 + (1 - 0) * (t / 4);
    sampler.frame(picture, width, [s](double x) { return (x - 0.5) * s + 0.5; });
    scale = s;
  }
  void row(int r, int, int height, Color* out) const override
  {
    thread_local std::vector<Color> columns;
    sampleRow(sampler, (static_cast<double>(r) / height - 0.5) * scale + 0.5, columns, out);
  }
  double scale = 0;
};

#if TROVIX_HAVE_AVX2_KERNELS
__attribute__((target("avx2"))) void solarizeRowAvx2(Color* colours, int width)
{
  const __m256d levels = _mm256_set1_pd(8), range = _mm256_set1_pd(2147483648.0), sign = _mm256_set1_pd(-0.0);
  for (int c = 0; c < width; c++) {
    const __m256d v = _mm256_mul_pd(_mm256_loadu_pd(&colours[c].red), levels);
    if (_mm256_movemask_pd(_mm256_cmp_pd(_mm256_andnot_pd(sign, v), range, _CMP_LT_OQ)) != 0xf) {
      colours[c].solarize(8);
      continue;
    }
    _mm256_storeu_pd(&colours[c].red, _mm256_div_pd(_mm256_cvtepi32_pd(_mm256_cvttpd_epi32(v)), levels));
  }
  _mm256_zeroupper();
}
#endif

void solarizeRow(Color* colours, int width, const double* quotient)
{
#if TROVIX_HAVE_AVX2_KERNELS
  if (processorHasAvx2())
    return solarizeRowAvx2(colours, width);
#endif
  for (int c = 0; c < width; c++) {
    Color& k = colours[c];
    const double r = k.red * 8, g = k.green * 8, b = k.blue * 8, t = k.transparency * 8;
    if (r >= 0 && r < 256 && g >= 0 && g < 256 && b >= 0 && b < 256 && t >= 0 && t < 256)
      k = Color(quotient[int(r)], quotient[int(g)], quotient[int(b)], quotient[int(t)]);
    else
      k.solarize(8);
  }
}

// Solarize (8 levels) over Draw bitmap.
struct Solarize : PictureCase {
  double quotient[256];
  Solarize()
  {
    for (int k = 0; k < 256; k++)
      quotient[k] = double(k) / 8;
  }
  void row(int r, int width, int height, Color* out) const override
  {
    thread_local std::vector<Color> columns;
    sampleRow(sampler, static_cast<double>(r) / height, columns, out);
    solarizeRow(out, width, quotient);
  }
};

// Scale and move (2, 2, 0.25 sin t, 0.05 t) over Draw bitmap.
struct ScaleMove : PictureCase {
  void frame(double t, int width, int height) override
  {
    scaleX = parse("2", t);
    scaleY = parse("2", t);
    moveX = parse("0.25*Sin(x)", t);
    moveY = parse("0.05*x", t);
    PictureCase::frame(t, width, height);
  }
  void row(int r, int, int height, Color* out) const override
  {
    thread_local std::vector<Color> columns;
    sampleRow(sampler, static_cast<double>(r) / height * scaleY + moveY, columns, out);
  }
};

HOT void combineRow(const Color* background, Color* foreground, int width)
{
  for (int c = 0; c < width; c++) {
    Color mixed = background[c];
    mixed.putOnTop(foreground[c]);
    foreground[c] = mixed;
  }
}

// Combine of two pictures: alpha.png over testcard.png by its transparency.
struct Combine : PictureCase {
  Picture front = loadPicture("examples/pictures/alpha.png");
  Sampler frontSampler;
  void frame(double t, int width, int height) override
  {
    PictureCase::frame(t, width, height);
    frontSampler.frame(front, width, [](double x) { return x; });
  }
  void row(int r, int width, int height, Color* out) const override
  {
    thread_local std::vector<Color> columns, back;
    back.resize(size_t(width));
    const double y = static_cast<double>(r) / height;
    sampleRow(sampler, y, columns, back.data());
    sampleRow(frontSampler, y, columns, out);
    combineRow(back.data(), out, width);
  }
};

// Add noice (0.3) over one colour (0.5 grey): each row's numbers from drand48's
// generator started where the engine starts that row, three a point.
struct Noise : Case {
  double t = 0;
  void frame(double time, int, int) override { t = time; }
  void row(int r, int width, int, Color* out) const override;
};

#if TROVIX_HAVE_AVX2_KERNELS
// The generator's four chains, a point each, in registers (as Add noice's kernel).
__attribute__((target("avx2"))) __m256i jumped(__m256i x, __m256i low, __m256i high, __m256i addend)
{
  const __m256i cross = _mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(x, 32), low), _mm256_mul_epu32(x, high));
  const __m256i sum = _mm256_add_epi64(_mm256_add_epi64(_mm256_mul_epu32(x, low), _mm256_slli_epi64(cross, 32)), addend);
  return _mm256_and_si256(sum, _mm256_set1_epi64x(int64_t(rand48::kMask)));
}

__attribute__((target("avx2"))) void noiseRowAvx2(uint64_t state, int width, Color* out)
{
  const rand48::Jump twelve = rand48::jumpOf(12);
  const __m256i low = _mm256_set1_epi64x(int64_t(twelve.multiplier & 0xffffffff));
  const __m256i high = _mm256_set1_epi64x(int64_t(twelve.multiplier >> 32));
  const __m256i addend = _mm256_set1_epi64x(int64_t(twelve.addend));
  uint64_t x[14];
  x[0] = state;
  for (int k = 1; k < 14; k++)
    x[k] = rand48::step(x[k - 1]);
  __m256i p[4];
  for (int j = 0; j < 4; j++)
    p[j] = _mm256_setr_epi64x(int64_t(x[3 * j + 1]), int64_t(x[3 * j + 2]), int64_t(x[3 * j + 3]), int64_t(x[3 * j + 4]));
  // Red, green and blue move by r a - a / 2 and are clamped (transparency: -0 added, not
  // clamped, so it stays as it is).
  const __m256d a = _mm256_setr_pd(0.3, 0.3, 0.3, -0.0), half = _mm256_setr_pd(0.15, 0.15, 0.15, 0.0);
  const __m256d lowest = _mm256_setr_pd(0, 0, 0, -INFINITY), highest = _mm256_setr_pd(1, 1, 1, INFINITY);
  const __m256d grey = _mm256_setr_pd(0.5, 0.5, 0.5, 0), one = _mm256_set1_pd(1.0);
  const __m256i exponent = _mm256_set1_epi64x(0x3FF0000000000000ll);
  for (int c = 0; c < width; c += 4) {
    for (int j = 0; j < 4 && c + j < width; j++) {
      const __m256d r = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(_mm256_slli_epi64(p[j], 4), exponent)), one);
      const __m256d moved = _mm256_add_pd(grey, _mm256_sub_pd(_mm256_mul_pd(r, a), half));
      _mm256_storeu_pd(&out[c + j].red, _mm256_min_pd(highest, _mm256_max_pd(lowest, moved)));
      p[j] = jumped(p[j], low, high, addend);
    }
  }
  _mm256_zeroupper();
}
#endif

void Noise::row(int r, int width, int, Color* out) const
{
  const uint64_t state = RandomSequence::rowStart(t, r);
#if TROVIX_HAVE_AVX2_KERNELS
  if (processorHasAvx2()) {
    noiseRowAvx2(state, width, out);
    return;
  }
#endif
  uint64_t x = state;
  for (int c = 0; c < width; c++) {
    double n[3];
    for (double& v : n)
      v = rand48::value(x = rand48::step(x));
    Color k(0.5, 0.5, 0.5, 0);
    k.red += n[0] * 0.3 - 0.15;
    k.green += n[1] * 0.3 - 0.15;
    k.blue += n[2] * 0.3 - 0.15;
    k.makeValid();
    out[c] = k;
  }
}

// Squareroot plasma (its default centres) over Fill gradiant circle (its defaults).
#if TROVIX_HAVE_AVX2_KERNELS
__attribute__((target("avx2"))) void plasmaBytesAvx2(double a, double offset, double y, int width, uint8* bytes)
{
  const __m256d centre = _mm256_set1_pd(a), off = _mm256_set1_pd(offset), half = _mm256_set1_pd(0.5);
  const __m256d r = _mm256_set1_pd(0.7), w = _mm256_set1_pd(double(width));
  const __m256d dy = _mm256_set1_pd(a - y), dy2 = _mm256_mul_pd(dy, dy);
  int c = 0;
  for (; c + 4 <= width; c += 4) {
    const __m256d x = _mm256_div_pd(_mm256_setr_pd(c, c + 1, c + 2, c + 3), w);
    const __m256d dx = _mm256_sub_pd(centre, x);
    // Both centres are the same point: u = v.
    const __m256d u = _mm256_add_pd(_mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), dy2)), off);
    const __m256d e = _mm256_sub_pd(half, u);
    greyBytes(greyOf(_mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(e, e), _mm256_mul_pd(e, e))), r), bytes + 3 * c);
  }
  _mm256_zeroupper();
  for (; c < width; c++) {
    const double x = static_cast<double>(c) / width;
    const double u = std::sqrt((a - x) * (a - x) + (a - y) * (a - y)) + offset;
    const double v = greyOf(std::sqrt((0.5 - u) * (0.5 - u) + (0.5 - u) * (0.5 - u)), 0.7);
    const Color k(v, v, v, 0);
    colorsToRGB24(&k, 1, bytes + 3 * c, Kernels::Portable);
  }
}
#endif

struct Plasma : Case {
  double centre = 0, offset = 0;
  void frame(double t, int, int) override
  {
    centre = parse("0.4*cos((x/5.5)*pi*2) + 0.5", t); // each of the four centres' coordinates
    offset = t / 5.0;
  }
  void bytesOfRow(int r, int width, int height, Color*, uint8* bytes) const override
  {
    const double y = static_cast<double>(r) / height, a = centre;
#if TROVIX_HAVE_AVX2_KERNELS
    if (processorHasAvx2())
      return plasmaBytesAvx2(a, offset, y, width, bytes);
#endif
    scalarGreys(width,
                [&](double x) {
                  const double u = std::sqrt((a - x) * (a - x) + (a - y) * (a - y)) + offset;
                  return greyOf(std::sqrt((0.5 - u) * (0.5 - u) + (0.5 - u) * (0.5 - u)), 0.7);
                },
                bytes);
  }
};

// Motion blur (its defaults) over Fill gradiant circle moving with X = 0.5 + 0.3 sin 2 pi t.
struct MotionBlur : Case {
  double cx = 0, dx = 0, dy = 0, half = 0, step = 0, factor = 0;
  std::vector<double> offsets, weights; // the samples along the line
  void frame(double t, int, int) override
  {
    cx = parse("0.5+0.3*Sin(X*2*pi)", t);
    const double degree = parse(" x ", t), length = parse("0.10", t);
    step = length / 10;
    half = length * 0.5;
    dx = std::cos(degree);
    dy = std::sin(degree);
    factor = 1.0 / 10 + 1.0 / 10;
    offsets.clear();
    weights.clear();
    for (double d = -half; d < half; d = d + step) {
      offsets.push_back(d);
      weights.push_back((half - std::fabs(d)) / half);
    }
  }
  void bytesOfRow(int r, int width, int height, Color*, uint8* bytes) const override
  {
    const double y = static_cast<double>(r) / height;
#if TROVIX_HAVE_AVX2_KERNELS
    if (processorHasAvx2())
      return blurBytesAvx2(y, width, bytes);
#endif
    scalarGreys(width,
                [&](double x) {
                  double sum = 0;
                  for (size_t k = 0; k < offsets.size(); k++) {
                    const double u = x + dx * offsets[k], v = y + dy * offsets[k];
                    sum = sum + greyOf(std::sqrt((cx - u) * (cx - u) + (0.5 - v) * (0.5 - v)), 0.7) * weights[k];
                  }
                  return sum * factor;
                },
                bytes);
  }
#if TROVIX_HAVE_AVX2_KERNELS
  __attribute__((target("avx2"))) void blurBytesAvx2(double y, int width, uint8* bytes) const
  {
    const __m256d w = _mm256_set1_pd(double(width)), centre = _mm256_set1_pd(cx), r = _mm256_set1_pd(0.7);
    int c = 0;
    for (; c + 4 <= width; c += 4) {
      const __m256d x = _mm256_div_pd(_mm256_setr_pd(c, c + 1, c + 2, c + 3), w);
      __m256d sum = _mm256_setzero_pd();
      for (size_t k = 0; k < offsets.size(); k++) {
        const __m256d u = _mm256_add_pd(x, _mm256_set1_pd(dx * offsets[k]));
        const __m256d ex = _mm256_sub_pd(centre, u);
        const double ey = 0.5 - (y + dy * offsets[k]);
        const __m256d e = _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(ex, ex), _mm256_set1_pd(ey * ey)));
        sum = _mm256_add_pd(sum, _mm256_mul_pd(greyOf(e, r), _mm256_set1_pd(weights[k])));
      }
      greyBytes(_mm256_mul_pd(sum, _mm256_set1_pd(factor)), bytes + 3 * c);
    }
    _mm256_zeroupper();
    for (; c < width; c++) {
      const double x = static_cast<double>(c) / width;
      double sum = 0;
      for (size_t k = 0; k < offsets.size(); k++) {
        const double u = x + dx * offsets[k], v = y + dy * offsets[k];
        sum = sum + greyOf(std::sqrt((cx - u) * (cx - u) + (0.5 - v) * (0.5 - v)), 0.7) * weights[k];
      }
      const double s = sum * factor;
      const Color k(s, s, s, 0);
      colorsToRGB24(&k, 1, bytes + 3 * c, Kernels::Portable);
    }
  }
#endif
};

// Motion blur (its defaults) over Quaternion (its defaults): the engine's own ray kernel,
// sixteen rays at a time, for the ten samples of each point.
struct QuaternionBlur : MotionBlur {
  QuaternionDescriptor descriptor{0, 0, 0, 0.3f, 0.4f, 0.5f, 0.4f, 0.3f};
  void bytesOfRow(int r, int width, int height, Color* colours, uint8* bytes) const override
  {
    Case::bytesOfRow(r, width, height, colours, bytes); // colours, not greys
  }
  void row(int r, int width, int height, Color* out) const override
  {
    thread_local QuaternionRenderer core;
    thread_local std::vector<float> us, vs;
    thread_local std::vector<unsigned char> depths;
    core.setDescriptor(const_cast<QuaternionDescriptor*>(&descriptor));
    core.setSize(1, 1);
    core.preRender();
    us.resize(size_t(width));
    vs.resize(size_t(width));
    depths.resize(size_t(width));
    const double y = static_cast<double>(r) / height;
    std::fill(out, out + width, Color(0, 0, 0, 0));
    for (double d = -half; d < half; d = d + step) {
      const double w = (half - std::fabs(d)) / half;
      for (int c = 0; c < width; c++) {
        us[size_t(c)] = float(static_cast<double>(c) / width + dx * d);
        vs[size_t(c)] = float(y + dy * d);
      }
      core.trace2d(us.data(), vs.data(), width, depths.data());
      for (int c = 0; c < width; c++) {
        const double v = depths[size_t(c)] / 255.0;
        Color sample(v, v, v, v == 0 ? 1.0 : 0.0);
        out[c] + (sample * w);
      }
    }
    for (int c = 0; c < width; c++)
      out[c] * factor;
  }
};

std::unique_ptr<Case> makeCase(const std::string& name)
{
  if (name == "gradient")
    return std::make_unique<Gradient>();
  if (name == "crossfade")
    return std::make_unique<OneColour>(crossFadeAt);
  if (name == "fadein")
    return std::make_unique<OneColour>(fadeInAt);
  if (name == "zoom")
    return std::make_unique<Zoom>();
  if (name == "solarize")
    return std::make_unique<Solarize>();
  if (name == "scalemove")
    return std::make_unique<ScaleMove>();
  if (name == "combine")
    return std::make_unique<Combine>();
  if (name == "noise")
    return std::make_unique<Noise>();
  if (name == "plasma")
    return std::make_unique<Plasma>();
  if (name == "motionblur")
    return std::make_unique<MotionBlur>();
  if (name == "quaternionblur")
    return std::make_unique<QuaternionBlur>();
  return nullptr;
}

// Rows first to last of the frame, coloured, turned into bytes and summed row after row.
uint32_t renderRows(const Case& c, int width, int height, int first, int last)
{
  thread_local std::vector<Color> colours;
  thread_local std::vector<uint8> bytes;
  colours.resize(size_t(width));
  bytes.resize(size_t(width) * 3);
  uint32_t sum = 1;
  for (int r = first; r < last; r++) {
    c.bytesOfRow(r, width, height, colours.data(), bytes.data());
    sum = adler32Continue(sum, bytes.data(), bytes.size());
  }
  return sum;
}

} // namespace

int main(int argc, char** argv)
{
  int width = 640, height = 480, frames = 100, jobs = 1;
  bool crc = false;
  std::string name;
  for (int i = 1; i < argc; i++) {
    const std::string option = argv[i];
    if (option == "--crc") {
      crc = true;
      continue;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "usage: %s --case NAME [--size WxH] [--frames N] [--jobs N] [--crc]\n", argv[0]);
      return 1;
    }
    const char* value = argv[++i];
    if (option == "--case")
      name = value;
    else if (option == "--size" && std::sscanf(value, "%dx%d", &width, &height) == 2)
      ;
    else if (option == "--frames" && (frames = std::atoi(value)) > 0)
      ;
    else if (option == "--jobs" && (jobs = std::atoi(value)) > 0)
      ;
    else {
      std::fprintf(stderr, "bench_native: bad option %s %s\n", option.c_str(), value);
      return 1;
    }
  }
  const std::unique_ptr<Case> work = makeCase(name);
  if (!work || width < 1 || height < 1 || jobs < 1) {
    std::fprintf(stderr, "bench_native: no case '%s', or a bad size or number of jobs\n", name.c_str());
    return 1;
  }
  std::vector<uint32_t> sums(static_cast<size_t>(frames));
  const auto begin = std::chrono::steady_clock::now();
  for (int k = 0; k < frames; k++) {
    const double t = k / kFps;
    work->frame(t, width, height);
    if (jobs == 1) {
      sums[size_t(k)] = renderRows(*work, width, height, 0, height);
      continue;
    }
    // Bands of rows over the threads, their checksums put together in order.
    std::vector<uint32_t> bands(static_cast<size_t>(jobs));
    std::vector<std::thread> threads;
    for (int j = 0; j < jobs; j++) {
      const int first = int(int64_t(height) * j / jobs), last = int(int64_t(height) * (j + 1) / jobs);
      threads.emplace_back([&, j, first, last] { bands[size_t(j)] = renderRows(*work, width, height, first, last); });
    }
    for (auto& thread : threads)
      thread.join();
    uint32_t sum = 1;
    for (int j = 0; j < jobs; j++) {
      const int rows = int(int64_t(height) * (j + 1) / jobs) - int(int64_t(height) * j / jobs);
      sum = adler32Combine(sum, bands[size_t(j)], size_t(rows) * size_t(width) * 3);
    }
    sums[size_t(k)] = sum;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  if (crc) {
    for (int k = 0; k < frames; k++)
      std::printf("%d, 0x%08x\n", k, sums[size_t(k)]);
    return 0;
  }
  std::printf("native %s %dx%d, %d frames, %d threads: %.3f s, %.1f frames/s, %.2f ns/pixel\n", name.c_str(), width,
              height, frames, jobs, seconds, frames / seconds, seconds * 1e9 / (double(frames) * width * height));
  return 0;
}
