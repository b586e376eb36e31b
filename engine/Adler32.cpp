#include "Adler32.h"

namespace {
constexpr uint32_t kModulus = 65521;
}

uint32_t adler32(const unsigned char* bytes, size_t size)
{
  // The largest run of bytes after which b cannot pass 2^32 before it is reduced.
  constexpr size_t kRun = 5552;
  uint32_t a = 1;
  uint32_t b = 0;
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
