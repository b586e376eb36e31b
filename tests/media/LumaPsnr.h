#ifndef TROVIX_TESTS_LUMA_PSNR_H
#define TROVIX_TESTS_LUMA_PSNR_H

#include <cmath>
#include <cstddef>

// PSNR in dB of the luma (BT.709 weights) of two RGB pictures of n points, as codecs are
// measured: the chroma that 4:2:0 leaves out is the pixel format's, not the codec's.
inline double lumaPsnr(const unsigned char* a, const unsigned char* b, size_t n)
{
  double error = 0;
  for (size_t i = 0; i < n; i++, a += 3, b += 3) {
    const double d = 0.2126 * (a[0] - b[0]) + 0.7152 * (a[1] - b[1]) + 0.0722 * (a[2] - b[2]);
    error += d * d;
  }
  return error == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * double(n) / error);
}

#endif
