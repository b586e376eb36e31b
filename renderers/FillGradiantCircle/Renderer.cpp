// "Fill gradiant circle": an opaque grey radial gradient, black at its centre, white from
// its radius outward.
#include "EffectShapes.h"
#include "VectorKernels.h"

#if TROVIX_HAVE_AVX2_KERNELS
#include <immintrin.h>
#endif

#include <cmath>

namespace {

struct Circle {
  double x, y, radius;
};

constexpr const char* kCentreOutside = "a centre beyond the frame is allowed: the rings come from outside";

constexpr Parameter<Circle> kParameters[] = {
    formula("X", &Circle::x, "0.5").within(0, 1, kCentreOutside).in(kFrameUnit).means("the centre, across"),
    formula("Y", &Circle::y, "0.5").within(0, 1, kCentreOutside).in(kFrameUnit).means("the centre, down"),
    formula("RADIANCE", &Circle::radius, "0.7")
        .within(0, 1.5,
                "0 gives white everywhere but the centre; a negative radius gives negative greys, which wrap round in "
                "the frame")
        .in(kFrameUnit)
        .means("the distance from the centre at which white is reached"),
};

} // namespace

struct Configuration : EffectConfiguration<kParameters> {
  using EffectConfiguration::EffectConfiguration;
};

class Renderer : public Generator<Renderer, Configuration> {
public:
  static constexpr EffectInfo info{
      "Fill gradiant circle", "Single", "An opaque grey radial gradient.",
      "Paints an opaque grey gradient by itself, nothing beneath is asked for: black at the centre (X, Y), growing "
      "lighter with the distance, white from RADIANCE outward. The three are formulas of the local time, so the "
      "circle can move and grow."};

  // The grey of distance ratio d / radius.
  static void shade(const Circle& c, double x, double y, Color& out)
  {
    const double d = std::sqrt((c.x - x) * (c.x - x) + (c.y - y) * (c.y - y));
    double f = d / c.radius;
    if (f > 1)
      f = 1;
    else if (std::isnan(f)) // 0 / 0 at the centre of a zero radius, or a radius that is no number
      f = d == 0 ? 0 : 1;
    out.gradiant(Color(0, 0, 0, 0), Color(1, 1, 1, 0), f);
  }
  static void shadeRun(const Circle& c, const PointRun& run, Color* out)
  {
#if TROVIX_HAVE_AVX2_KERNELS
    if (chosenKernels() == Kernels::Avx2)
      return shadeRunAvx2(c, run, out);
#endif
    for (int i = 0; i < run.count; i++)
      shade(c, run.x[i], run.y[i], out[i]);
  }

private:
#if TROVIX_HAVE_AVX2_KERNELS
  // Four points' distances and ratios at once with the same operations as shade (the
  // square root and the division are IEEE's, as in the mathematics library), then each
  // point's grey as gradiant makes it, its four channels in one register.
  TROVIX_AVX2 static void shadeRunAvx2(const Circle& c, const PointRun& run, Color* out)
  {
    const __m256d cx = _mm256_set1_pd(c.x), cy = _mm256_set1_pd(c.y), radius = _mm256_set1_pd(c.radius);
    const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0);
    const __m256d white = _mm256_setr_pd(1, 1, 1, 0); // from black (0, 0, 0, 0): to - from
    int i = 0;
    for (; i + 4 <= run.count; i += 4) {
      const __m256d dx = _mm256_sub_pd(cx, _mm256_loadu_pd(run.x + i));
      const __m256d dy = _mm256_sub_pd(cy, _mm256_loadu_pd(run.y + i));
      const __m256d d = _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy)));
      const __m256d ratio = _mm256_div_pd(d, radius);
      // Above 1: 1; no number (0 / 0, or a radius that is none): 0 at the centre, else 1.
      const __m256d unknown = _mm256_blendv_pd(one, zero, _mm256_cmp_pd(d, zero, _CMP_EQ_OQ));
      __m256d f = _mm256_blendv_pd(ratio, unknown, _mm256_cmp_pd(ratio, ratio, _CMP_UNORD_Q));
      f = _mm256_blendv_pd(f, one, _mm256_cmp_pd(ratio, one, _CMP_GT_OQ));
      alignas(32) double fs[4];
      _mm256_store_pd(fs, f);
      for (int j = 0; j < 4; j++)
        _mm256_storeu_pd(&out[i + j].red, _mm256_add_pd(zero, _mm256_mul_pd(white, _mm256_set1_pd(fs[j]))));
    }
    _mm256_zeroupper(); // before code of plain x86-64 runs again (see VectorKernels.h)
    for (; i < run.count; i++)
      shade(c, run.x[i], run.y[i], out[i]);
  }
#endif
};

TROVIX_EFFECT(Renderer)
