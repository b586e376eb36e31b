#include "Adler32.h"

#if TROVIX_HAVE_AVX2_KERNELS
#include <immintrin.h>
#endif

namespace {

constexpr uint32_t kModulus = 65521;
// The largest run of bytes after which b cannot pass 2^32 before it is reduced.
constexpr size_t kRun = 5552;

uint32_t portableSum(uint32_t sum, const unsigned char* bytes, size_t size)
{
  uint32_t a = sum & 0xffff;
  uint32_t b = sum >> 16;
  while (size > 0) {
    const size_t run = size < kRun ? size : kRun;
    for (size_t i = 0; i < run; i++) {
      a += bytes[i];
      b += a;
    }
    a %= kModulus;
    b %= kModulus;
    bytes += run;
    size -= run;
  }
  return (b << 16) | a;
}

#if TROVIX_HAVE_AVX2_KERNELS
TROVIX_AVX2 uint64_t sumOfLanes(__m256i v)
{
  const __m128i s = _mm_add_epi64(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  return uint64_t(_mm_cvtsi128_si64(s)) + uint64_t(_mm_extract_epi64(s, 1));
}

// 32 bytes at a time. Over a block of n bytes, b grows by n * a + the sum of (n - i) x_i:
// for the byte at place k of chunk j of C chunks that is 32 (C - 1 - j) + (32 - k). The
// weights 32 - k come from one multiply-add per chunk; the 32 (C - 1 - j) part is 32 times
// the sum, over the chunks, of the bytes summed before each chunk.
TROVIX_AVX2 uint32_t avx2Sum(uint32_t sum, const unsigned char* bytes, size_t size)
{
  uint64_t a = sum & 0xffff;
  uint64_t b = sum >> 16;
  const __m256i weights = _mm256_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14,
                                           13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
  const __m256i ones = _mm256_set1_epi16(1);
  const __m256i zero = _mm256_setzero_si256();
  while (size >= 32) {
    const size_t block = (size < kRun ? size : kRun) & ~size_t(31);
    __m256i bytesSum = zero;   // four 64-bit sums of bytes
    __m256i before = zero;     // bytesSum before each chunk, summed
    __m256i weighted = zero;   // eight 32-bit sums of (32 - k) x
    for (size_t i = 0; i < block; i += 32) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
      before = _mm256_add_epi64(before, bytesSum);
      bytesSum = _mm256_add_epi64(bytesSum, _mm256_sad_epu8(v, zero));
      weighted = _mm256_add_epi32(weighted, _mm256_madd_epi16(_mm256_maddubs_epi16(v, weights), ones));
    }
    const __m256i weighted64 = _mm256_add_epi64(_mm256_unpacklo_epi32(weighted, zero), _mm256_unpackhi_epi32(weighted, zero));
    b += block * a + 32 * sumOfLanes(before) + sumOfLanes(weighted64);
    a += sumOfLanes(bytesSum);
    a %= kModulus;
    b %= kModulus;
    bytes += block;
    size -= block;
  }
  _mm256_zeroupper(); // before code of plain x86-64 runs again (see VectorKernels.h)
  return portableSum(static_cast<uint32_t>((b << 16) | a), bytes, size);
}
#endif

} // namespace

uint32_t adler32Continue(uint32_t sum, const unsigned char* bytes, size_t size, Kernels kernels)
{
#if TROVIX_HAVE_AVX2_KERNELS
  if (kernels == Kernels::Avx2)
    return avx2Sum(sum, bytes, size);
#endif
  (void)kernels;
  return portableSum(sum, bytes, size);
}

uint32_t adler32Continue(uint32_t sum, const unsigned char* bytes, size_t size)
{
  return adler32Continue(sum, bytes, size, chosenKernels());
}

uint32_t adler32(const unsigned char* bytes, size_t size) { return adler32Continue(1, bytes, size); }

// With A = 1 + the sum of the bytes and B = the sum of the A after each byte (both modulo
// 65521): A(XY) = A(X) + A(Y) - 1 and B(XY) = B(X) + B(Y) + |Y| (A(X) - 1).
uint32_t adler32Combine(uint32_t first, uint32_t second, size_t secondSize)
{
  const uint64_t a1 = first & 0xffff;
  const uint64_t b1 = first >> 16;
  const uint64_t a2 = second & 0xffff;
  const uint64_t b2 = second >> 16;
  const uint64_t length = secondSize % kModulus;
  const uint64_t a = (a1 + a2 + kModulus - 1) % kModulus;
  const uint64_t b = (b1 + b2 + length * ((a1 + kModulus - 1) % kModulus)) % kModulus;
  return static_cast<uint32_t>((b << 16) | a);
}
