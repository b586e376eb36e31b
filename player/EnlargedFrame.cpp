#include "EnlargedFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Where each shown pixel falls between two source pixels: the first of them and the
// weight of the second, in 256ths.
struct Tap {
  int first;
  int second;
  int weight;
};

std::vector<Tap> taps(int from, int to)
{
  std::vector<Tap> out(static_cast<size_t>(to));
  for (int i = 0; i < to; i++) {
    const double source = std::clamp((i + 0.5) * from / to - 0.5, 0.0, double(from - 1));
    const int first = static_cast<int>(source);
    out[size_t(i)] = Tap{first, std::min(first + 1, from - 1), static_cast<int>(std::lround((source - first) * 256))};
  }
  return out;
}

} // namespace

std::vector<unsigned char> enlargedFrame(const std::vector<unsigned char>& rgb, int width, int height, int toWidth,
                                         int toHeight)
{
  std::vector<unsigned char> out(static_cast<size_t>(toWidth) * size_t(toHeight) * 3);
  if (width <= 0 || height <= 0 || rgb.size() < size_t(width) * size_t(height) * 3)
    return out;
  const std::vector<Tap> columns = taps(width, toWidth);
  const std::vector<Tap> rows = taps(height, toHeight);
  // The two source rows of a shown row, mixed along the row (in 256ths), kept while the
  // next shown rows fall between the same two.
  std::vector<uint16_t> upper(size_t(toWidth) * 3), lower(size_t(toWidth) * 3);
  const auto mixRow = [&](int row, std::vector<uint16_t>& mixed) {
    const unsigned char* in = rgb.data() + size_t(row) * size_t(width) * 3;
    for (int x = 0; x < toWidth; x++) {
      const Tap& t = columns[size_t(x)];
      for (int c = 0; c < 3; c++)
        mixed[size_t(x) * 3 + c] =
            static_cast<uint16_t>(in[t.first * 3 + c] * (256 - t.weight) + in[t.second * 3 + c] * t.weight);
    }
  };
  int upperRow = -1, lowerRow = -1;
  for (int y = 0; y < toHeight; y++) {
    const Tap& t = rows[size_t(y)];
    if (upperRow != t.first) {
      if (lowerRow == t.first) {
        upper.swap(lower);
        std::swap(upperRow, lowerRow);
      } else {
        mixRow(t.first, upper);
        upperRow = t.first;
      }
    }
    if (lowerRow != t.second) {
      mixRow(t.second, lower);
      lowerRow = t.second;
    }
    unsigned char* shown = out.data() + size_t(y) * size_t(toWidth) * 3;
    for (size_t i = 0; i < size_t(toWidth) * 3; i++)
      shown[i] = static_cast<unsigned char>((uint32_t(upper[i]) * uint32_t(256 - t.weight) +
                                             uint32_t(lower[i]) * uint32_t(t.weight) + 32768) >> 16);
  }
  return out;
}
