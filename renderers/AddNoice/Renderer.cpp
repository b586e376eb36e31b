// "Add noice": the picture beneath with random noise added to red, green and blue.
#include "Drand48.h"
#include "EffectShapes.h"
#include "VectorKernels.h"

#if TROVIX_HAVE_AVX2_KERNELS
#include <immintrin.h>
#endif

namespace {

struct Aggression {
  double width;
};

constexpr Parameter<Aggression> kParameters[] = {
    formula("AGGRESSION", &Aggression::width, "0.3")
        .within(0, 1, "a negative width works as its size; above 1 most channels are pushed to 0 or 1")
        .in("0–1")
        .means("the width of the noise range: each channel moves by up to half of it"),
};

} // namespace

struct Configuration : EffectConfiguration<kParameters> {
  using EffectConfiguration::EffectConfiguration;
};

class Renderer : public PointFilter<Renderer, Configuration> {
public:
  static constexpr EffectInfo info{
      "Add noice", "Distortion", "Adds random noise to the picture beneath.",
      "Adds to red, green and blue of the picture beneath three random numbers, each drawn anew for every point and "
      "frame from a range AGGRESSION wide centred on 0, then clamps the three channels to 0 to 1; transparency "
      "stays. The noise is the same on every render of a frame, at any number of threads and in every part of a "
      "render split over machines."};

  // The three numbers of a point, drawn before it asks beneath, moved into -a/2 .. a/2.
  static constexpr int kDraws = 3;
  static void apply(const Aggression& a, Color& c, const double* r)
  {
    const double half = a.width * 0.5;
    const double noiseRed = r[0] * a.width - half;
    const double noiseGreen = r[1] * a.width - half;
    const double noiseBlue = r[2] * a.width - half;
    c.red += noiseRed;
    c.green += noiseGreen;
    c.blue += noiseBlue;
    c.makeValid();
  }
  // A run: the numbers of point i are the steps 3i + 1 to 3i + 3 of drand48's generator
  // from `state`, worked out here as the colours are changed.
  static void applyRun(const Aggression& a, Color* colours, int count, uint64_t state, bool one)
  {
#if TROVIX_HAVE_AVX2_KERNELS
    if (chosenKernels() == Kernels::Avx2) {
      avx2Run(a.width, colours, count, state, one);
      return;
    }
#endif
    const Color beneath = colours[0];
    uint64_t x = state;
    for (int i = 0; i < count; i++) {
      double r[3];
      for (double& number : r) {
        x = rand48::step(x);
        number = rand48::value(x);
      }
      if (one)
        colours[i] = beneath;
      apply(a, colours[i], r);
    }
  }

private:
#if TROVIX_HAVE_AVX2_KERNELS
  // Four steps of 64-bit lanes at once: x -> m x + c modulo 2^48 from 32-bit products
  // (the high 16 bits of x and m meet only in bits from 2^48 up).
  struct Lanes {
    __m256i low, high, addend;
  };
  TROVIX_AVX2 static Lanes lanesOf(const rand48::Jump& jump)
  {
    return Lanes{_mm256_set1_epi64x(int64_t(jump.multiplier & 0xffffffff)), _mm256_set1_epi64x(int64_t(jump.multiplier >> 32)),
                 _mm256_set1_epi64x(int64_t(jump.addend))};
  }
  TROVIX_AVX2 static __m256i jumped(__m256i x, const Lanes& m)
  {
    const __m256i low = _mm256_mul_epu32(x, m.low);
    const __m256i cross = _mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(x, 32), m.low), _mm256_mul_epu32(x, m.high));
    const __m256i sum = _mm256_add_epi64(_mm256_add_epi64(low, _mm256_slli_epi64(cross, 32)), m.addend);
    return _mm256_and_si256(sum, _mm256_set1_epi64x(int64_t(rand48::kMask)));
  }
  // x / 2^48 for 48-bit lanes, exactly: the double 1 + x / 2^48, less 1.
  TROVIX_AVX2 static __m256d numbers(__m256i x)
  {
    const __m256i one = _mm256_set1_epi64x(0x3FF0000000000000ll);
    return _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(_mm256_slli_epi64(x, 4), one)), _mm256_set1_pd(1.0));
  }
  // The colour with the noise of a point: red, green and blue moved by r * a - a / 2 and
  // clamped to 0..1 as makeValid does (NaN and -0 kept); transparency as it was.
  TROVIX_AVX2 static __m256d noisy(__m256d colour, __m256d r, __m256d width, __m256d half)
  {
    const __m256d moved = _mm256_add_pd(colour, _mm256_sub_pd(_mm256_mul_pd(r, width), half));
    const __m256d clamped = _mm256_min_pd(_mm256_set1_pd(1.0), _mm256_max_pd(_mm256_setzero_pd(), moved));
    return _mm256_blend_pd(clamped, colour, 0x8);
  }
  // Lane j of point i's vector holds step 3i + 1 + j (lane 3 is not used); four points are
  // worked on side by side, each moved on by twelve steps.
  TROVIX_AVX2 static void avx2Run(double width, Color* colours, int count, uint64_t state, bool one)
  {
    const __m256d w = _mm256_set1_pd(width);
    const __m256d half = _mm256_set1_pd(width * 0.5);
    const Lanes twelve = lanesOf(rand48::jumpOf(12));
    uint64_t x[16];
    x[0] = state;
    for (int k = 1; k < 16; k++)
      x[k] = rand48::step(x[k - 1]);
    __m256i p0 = _mm256_setr_epi64x(int64_t(x[1]), int64_t(x[2]), int64_t(x[3]), int64_t(x[4]));
    __m256i p1 = _mm256_setr_epi64x(int64_t(x[4]), int64_t(x[5]), int64_t(x[6]), int64_t(x[7]));
    __m256i p2 = _mm256_setr_epi64x(int64_t(x[7]), int64_t(x[8]), int64_t(x[9]), int64_t(x[10]));
    __m256i p3 = _mm256_setr_epi64x(int64_t(x[10]), int64_t(x[11]), int64_t(x[12]), int64_t(x[13]));
    const __m256d beneath = _mm256_loadu_pd(&colours[0].red);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
      double* c = &colours[i].red;
      _mm256_storeu_pd(c, noisy(one ? beneath : _mm256_loadu_pd(c), numbers(p0), w, half));
      _mm256_storeu_pd(c + 4, noisy(one ? beneath : _mm256_loadu_pd(c + 4), numbers(p1), w, half));
      _mm256_storeu_pd(c + 8, noisy(one ? beneath : _mm256_loadu_pd(c + 8), numbers(p2), w, half));
      _mm256_storeu_pd(c + 12, noisy(one ? beneath : _mm256_loadu_pd(c + 12), numbers(p3), w, half));
      p0 = jumped(p0, twelve);
      p1 = jumped(p1, twelve);
      p2 = jumped(p2, twelve);
      p3 = jumped(p3, twelve);
    }
    const __m256i rest[3] = {p0, p1, p2};
    for (int j = 0; i < count; i++, j++) {
      double* c = &colours[i].red;
      _mm256_storeu_pd(c, noisy(one ? beneath : _mm256_loadu_pd(c), numbers(rest[j]), w, half));
    }
    _mm256_zeroupper(); // before code of plain x86-64 runs again (see VectorKernels.h)
  }
#endif
};

TROVIX_EFFECT(Renderer)
