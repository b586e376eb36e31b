/*
 * Holds a window's pixels as packed three-byte rows, so pixel (x, y) starts at byte (y * width +
 * x) * 3. Resizing, filling and dropping texts change the picture in place and take no lock
 * themselves.
 */
#include "WindowPicture.h"

#include <algorithm>
#include <cmath>

void WindowPicture::resize(int newWidth, int newHeight)
{
  newWidth = std::max(newWidth, 0);
  newHeight = std::max(newHeight, 0);
  std::vector<uint8> resized(static_cast<size_t>(newWidth) * newHeight * 3, 0);
  const int keepWidth = std::min(width, newWidth);
  // Rows are copied one at a time because their length changes with the width; newly gained pixels
  // stay black.
  for (int y = 0; y < std::min(height, newHeight); y++)
    std::copy_n(rgb.begin() + static_cast<size_t>(y) * width * 3, keepWidth * 3,
                resized.begin() + static_cast<size_t>(y) * newWidth * 3);
  rgb.swap(resized);
  width = newWidth;
  height = newHeight;
}

void WindowPicture::fill(BRect area, rgb_color colour)
{
  // Floor, unlike a cast, takes -0.5 to -1. In a picture 10 wide, 2.7 to 12 fills columns 2 to 9.
  const int left = std::max(0, static_cast<int>(std::floor(area.left)));
  const int top = std::max(0, static_cast<int>(std::floor(area.top)));
  const int right = std::min(width - 1, static_cast<int>(std::floor(area.right)));
  const int bottom = std::min(height - 1, static_cast<int>(std::floor(area.bottom)));
  for (int y = top; y <= bottom; y++) {
    uint8* pixel = rgb.data() + (static_cast<size_t>(y) * width + left) * 3;
    for (int x = left; x <= right; x++, pixel += 3) {
      pixel[0] = colour.red;
      pixel[1] = colour.green;
      pixel[2] = colour.blue;
    }
  }
}

void WindowPicture::dropTextsOf(const void* owner)
{
  std::erase_if(texts, [owner](const PictureText& t) { return t.owner == owner; });
}
