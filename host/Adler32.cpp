#include "Adler32.h"

uint32_t adler32(const unsigned char* bytes, size_t size)
{
  constexpr uint32_t kModulus = 65521;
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
