#include "FrameBytes.h"

#include <cmath>
#include <cstring>

#if TROVIX_HAVE_AVX2_KERNELS
#include <immintrin.h>
#endif

namespace {

// Component * 255 truncated toward zero; only the low 8 bits remain, nothing is
// clamped (1.5 gives 126, -0.1 gives 231). Values outside the range of a 64-bit
// integer and NaN give 0 instead of undefined behaviour.
uint8 channelByte(double component)
{
  const double scaled = component * 255.0;
  if (!(scaled > -9.2e18 && scaled < 9.2e18))
    return 0;
  return static_cast<uint8>(static_cast<uint64>(static_cast<int64>(scaled)) & 0xff);
}

// Below 2^31 in magnitude a 32-bit truncation has the same low eight bits as the 64-bit
// one of channelByte.
constexpr double k32BitRange = 2147483648.0;

void portableBytes(const Color* colours, size_t count, uint8* out)
{
  // One test for the three channels keeps the common case free of branches.
  for (size_t i = 0; i < count; i++, out += 3) {
    const double r = colours[i].red * 255.0;
    const double g = colours[i].green * 255.0;
    const double b = colours[i].blue * 255.0;
    if ((std::fabs(r) < k32BitRange) & (std::fabs(g) < k32BitRange) & (std::fabs(b) < k32BitRange)) {
      out[0] = static_cast<uint8>(static_cast<int32>(r));
      out[1] = static_cast<uint8>(static_cast<int32>(g));
      out[2] = static_cast<uint8>(static_cast<int32>(b));
    } else {
      out[0] = channelByte(colours[i].red);
      out[1] = channelByte(colours[i].green);
      out[2] = channelByte(colours[i].blue);
    }
  }
}

#if TROVIX_HAVE_AVX2_KERNELS
// Four colours at a time: each colour is one register of four doubles, multiplied by 255
// and truncated to 32 bits (the same instruction the portable code compiles to); the low
// bytes of red, green and blue are gathered into twelve bytes. Groups with a channel at
// or beyond 2^31 (or NaN) take the portable code.
TROVIX_AVX2 void avx2Bytes(const Color* colours, size_t count, uint8* out)
{
  const __m256d scale = _mm256_set1_pd(255.0);
  const __m256d range = _mm256_set1_pd(k32BitRange);
  const __m256d sign = _mm256_set1_pd(-0.0);
  const __m128i lowByte = _mm_set1_epi32(0xff);
  // Bytes 0-2, 4-6, 8-10 and 12-14 of the packed channels: red, green and blue of each
  // colour, transparency left out.
  const __m128i gather = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  size_t i = 0;
  for (; i + 4 <= count; i += 4, out += 12) {
    const double* p = &colours[i].red;
    const __m256d c0 = _mm256_mul_pd(_mm256_loadu_pd(p), scale);
    const __m256d c1 = _mm256_mul_pd(_mm256_loadu_pd(p + 4), scale);
    const __m256d c2 = _mm256_mul_pd(_mm256_loadu_pd(p + 8), scale);
    const __m256d c3 = _mm256_mul_pd(_mm256_loadu_pd(p + 12), scale);
    const int inRange = _mm256_movemask_pd(_mm256_cmp_pd(_mm256_andnot_pd(sign, c0), range, _CMP_LT_OQ)) &
                        _mm256_movemask_pd(_mm256_cmp_pd(_mm256_andnot_pd(sign, c1), range, _CMP_LT_OQ)) &
                        _mm256_movemask_pd(_mm256_cmp_pd(_mm256_andnot_pd(sign, c2), range, _CMP_LT_OQ)) &
                        _mm256_movemask_pd(_mm256_cmp_pd(_mm256_andnot_pd(sign, c3), range, _CMP_LT_OQ));
    if ((inRange & 7) != 7) {
      portableBytes(colours + i, 4, out);
      continue;
    }
    const __m128i i0 = _mm_and_si128(_mm256_cvttpd_epi32(c0), lowByte);
    const __m128i i1 = _mm_and_si128(_mm256_cvttpd_epi32(c1), lowByte);
    const __m128i i2 = _mm_and_si128(_mm256_cvttpd_epi32(c2), lowByte);
    const __m128i i3 = _mm_and_si128(_mm256_cvttpd_epi32(c3), lowByte);
    const __m128i bytes = _mm_shuffle_epi8(_mm_packus_epi16(_mm_packus_epi32(i0, i1), _mm_packus_epi32(i2, i3)), gather);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
    const int last = _mm_extract_epi32(bytes, 2);
    std::memcpy(out + 8, &last, 4);
  }
  _mm256_zeroupper(); // before code of plain x86-64 runs again (see VectorKernels.h)
  portableBytes(colours + i, count - i, out);
}
#endif

} // namespace

void colorsToRGB24(const Color* colours, size_t count, uint8* out, Kernels kernels)
{
#if TROVIX_HAVE_AVX2_KERNELS
  if (kernels == Kernels::Avx2) {
    avx2Bytes(colours, count, out);
    return;
  }
#endif
  (void)kernels;
  portableBytes(colours, count, out);
}
