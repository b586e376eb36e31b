#ifndef TROVIX_SOLARIZE_TABLE_H
#define TROVIX_SOLARIZE_TABLE_H

#include "Color.h"
#include "VectorKernels.h"

#if TROVIX_HAVE_AVX2_KERNELS
#include <immintrin.h>
#endif

#include <cstring>
#include <limits>

// Color::solarize by table. Solarizing a channel truncates channel × levels to a whole
// number k and divides k by levels; the division is most of the work. The quotients of
// the k that channels from 0 to 1 give (up to 255 levels) are worked out once for each
// levels, by that division; other channels are solarized as Color::solarize does it.
class SolarizeTable {
public:
  // Colour c solarized to `levels`, as Color::solarize gives it.
  void solarize(Color& c, double levels)
  {
    prepare(levels);
    const double r = c.red * of, g = c.green * of, b = c.blue * of, t = c.transparency * of;
    if (inTable(r) && inTable(g) && inTable(b) && inTable(t)) {
      c.red = quotient[int(r)];
      c.green = quotient[int(g)];
      c.blue = quotient[int(b)];
      c.transparency = quotient[int(t)];
    } else {
      c.solarize(of);
    }
  }

  // The `count` colours solarized; with the AVX2 kernels a colour's four channels at
  // once, the same quotients looked up.
  void solarize(Color* colours, int count, double levels)
  {
    prepare(levels);
#if TROVIX_HAVE_AVX2_KERNELS
    if (chosenKernels() == Kernels::Avx2) {
      solarizeAvx2(colours, count);
      return;
    }
#endif
    for (int i = 0; i < count; i++)
      solarize(colours[i], levels);
  }

private:
  static constexpr int kCount = 256;

#if TROVIX_HAVE_AVX2_KERNELS
  // trunc(channel × levels) / levels for a colour's four channels at once (the division
  // itself, as Color::solarize does it, costs less here than looking up four quotients);
  // a colour with a product at or beyond 2^31 in magnitude, or NaN, as Color::solarize.
  TROVIX_AVX2 void solarizeAvx2(Color* colours, int count) const
  {
    const __m256d levels = _mm256_set1_pd(of);
    const __m256d range = _mm256_set1_pd(2147483648.0);
    const __m256d sign = _mm256_set1_pd(-0.0);
    for (int i = 0; i < count; i++) {
      const __m256d scaled = _mm256_mul_pd(_mm256_loadu_pd(&colours[i].red), levels);
      if (_mm256_movemask_pd(_mm256_cmp_pd(_mm256_andnot_pd(sign, scaled), range, _CMP_LT_OQ)) != 0xf) {
        colours[i].solarize(of);
        continue;
      }
      _mm256_storeu_pd(&colours[i].red, _mm256_div_pd(_mm256_cvtepi32_pd(_mm256_cvttpd_epi32(scaled)), levels));
    }
    _mm256_zeroupper(); // before code of plain x86-64 runs again (see VectorKernels.h)
  }
#endif
  static bool inTable(double v) { return v >= 0.0 && v < kCount; } // NaN is not

  void prepare(double levels)
  {
    if (std::memcmp(&levels, &of, sizeof levels) == 0)
      return;
    of = levels;
    for (int k = 0; k < kCount; k++)
      quotient[k] = double(k) / levels;
  }

  // Prepared for no levels yet. A levels of NaN never reads the table (every product is
  // NaN), so one with these very bits cannot find it unprepared.
  double of = std::numeric_limits<double>::quiet_NaN();
  double quotient[kCount] = {};
};

#endif
