/*
 * Works out the size at which an RGB picture fits a given room, and shrinks the picture by
 * averaging blocks of its pixels. The two functions share no state: a size from the first can be
 * handed to the second as its target. The averaging is done in integers, one shown row at a time,
 * with source rows read in memory order.
 */
#include "ScaledFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

ShownSize fittedSize(int frameWidth, int frameHeight, int roomWidth, int roomHeight)
{
  if (frameWidth <= 0 || frameHeight <= 0)
    return ShownSize{0, 0};
  if (frameWidth <= roomWidth && frameHeight <= roomHeight)
    return ShownSize{frameWidth, frameHeight};
  // The tighter side decides: 1600x1000 in 800x600 gives min(0.5, 0.6), so 800x500. A room of zero
  // or less counts as one pixel, which keeps the scale positive.
  const double scale = std::min(static_cast<double>(std::max(roomWidth, 1)) / frameWidth,
                                static_cast<double>(std::max(roomHeight, 1)) / frameHeight);
  // Flooring can reach 0 for a thin frame (1000x2 in 100x100 has height 0.2), hence the lower
  // bound of 1.
  return ShownSize{std::clamp(static_cast<int>(std::floor(frameWidth * scale)), 1, frameWidth),
                   std::clamp(static_cast<int>(std::floor(frameHeight * scale)), 1, frameHeight)};
}

std::vector<unsigned char> scaledFrame(const std::vector<unsigned char>& rgb, int width, int height, int toWidth,
                                       int toHeight)
{
  if (toWidth == width && toHeight == height)
    return rgb;
  std::vector<unsigned char> out(static_cast<size_t>(toWidth) * toHeight * 3);
  // Too few source bytes give an all-zero, black picture instead of a read past the end.
  if (width <= 0 || height <= 0 || rgb.size() < static_cast<size_t>(width) * height * 3)
    return out;
  // Source columns [first[x], first[x + 1]) make up the shown column x (at least one).
  std::vector<int> firstColumn(static_cast<size_t>(toWidth) + 1);
  // The extra last entry equals width, closing the last range: 5 columns shown as 2 give 0, 2, 5.
  // The product is 64-bit so that it cannot overflow int.
  for (int x = 0; x <= toWidth; x++)
    firstColumn[x] = static_cast<int>(static_cast<int64_t>(x) * width / toWidth);
  std::vector<uint64_t> sums(static_cast<size_t>(toWidth) * 3);
  for (int y = 0; y < toHeight; y++) {
    const int top = static_cast<int>(static_cast<int64_t>(y) * height / toHeight);
    // At least one row, so that count below is never 0.
    const int bottom = std::max(top + 1, static_cast<int>(static_cast<int64_t>(y + 1) * height / toHeight));
    std::fill(sums.begin(), sums.end(), 0);
    for (int row = top; row < bottom; row++) {
      const unsigned char* in = rgb.data() + static_cast<size_t>(row) * width * 3;
      for (int x = 0; x < toWidth; x++) {
        const int end = std::max(firstColumn[x] + 1, firstColumn[x + 1]);
        for (int column = firstColumn[x]; column < end; column++) {
          sums[x * 3] += in[column * 3];
          sums[x * 3 + 1] += in[column * 3 + 1];
          sums[x * 3 + 2] += in[column * 3 + 2];
        }
      }
    }
    unsigned char* shown = out.data() + static_cast<size_t>(y) * toWidth * 3;
    for (int x = 0; x < toWidth; x++) {
      const uint64_t count =
          static_cast<uint64_t>(bottom - top) * static_cast<uint64_t>(std::max(firstColumn[x] + 1, firstColumn[x + 1]) - firstColumn[x]);
      // Adding half of count rounds to nearest: a sum of 5 over 2 pixels gives 3.
      for (int c = 0; c < 3; c++)
        shown[x * 3 + c] = static_cast<unsigned char>((sums[x * 3 + c] + count / 2) / count);
    }
  }
  return out;
}
