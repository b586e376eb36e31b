/*
 * Reads a window's state back from the X server: its place on the screen, its pixels, and the
 * input fields drawn in it. Fields are found from the picture alone: the pixels of a part are
 * fetched, then scanned for white rectangles big enough to type in. A failed read gives an empty
 * result, not an error.
 */
#include "StudioScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace {

Display* display(void* d) { return static_cast<Display*>(d); }

} // namespace

// The colour as 0xRRGGBB, or -1 outside the picture, which no colour equals, black (0) included.
long ScreenPixels::at(int x, int y) const
{
  if (x < 0 || y < 0 || x >= w || y >= h)
    return -1;
  const size_t i = (static_cast<size_t>(y) * w + x) * 3;
  return (long(rgb[i]) << 16) | (long(rgb[i + 1]) << 8) | long(rgb[i + 2]);
}

// The order of the prefixes is their priority; 0 means that none matched.
unsigned long StudioScreen::findAny(const std::vector<std::string>& prefixes) const
{
  for (const std::string& prefix : prefixes) {
    if (const unsigned long found = find(prefix))
      return found;
  }
  return 0;
}

ScreenRect StudioScreen::geometry(unsigned long window) const
{
  XWindowAttributes a;
  if (connection() == nullptr || !XGetWindowAttributes(display(connection()), window, &a))
    return {};
  // The attributes give x and y relative to the parent, which may be a window manager's frame, so
  // the origin is translated to the root window.
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display(connection()), window, DefaultRootWindow(display(connection())), 0, 0, &x, &y, &child);
  return ScreenRect{x, y, a.width, a.height};
}

ScreenPixels StudioScreen::pixels(unsigned long window, const ScreenRect& part) const
{
  ScreenPixels out;
  if (connection() == nullptr || part.w <= 0 || part.h <= 0)
    return out;
  XImage* image = XGetImage(display(connection()), window, part.x, part.y, part.w, part.h, AllPlanes, ZPixmap);
  if (image == nullptr)
    return out;
  out.w = part.w;
  out.h = part.h;
  out.rgb.reserve(size_t(part.w) * part.h * 3);
  for (int y = 0; y < part.h; y++) {
    for (int x = 0; x < part.w; x++) {
      const unsigned long p = XGetPixel(image, x, y);
      // Each mask is shifted down by its trailing zeros: 0xff0000 by 16, so 0x336699 gives 0x33. A
      // byte holds the result for masks eight bits wide.
      out.rgb.push_back(static_cast<unsigned char>((p & image->red_mask) >> __builtin_ctzl(image->red_mask)));
      out.rgb.push_back(static_cast<unsigned char>((p & image->green_mask) >> __builtin_ctzl(image->green_mask)));
      out.rgb.push_back(static_cast<unsigned char>((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask)));
    }
  }
  XDestroyImage(image);
  return out;
}

std::vector<ScreenRect> StudioScreen::fields(unsigned long window, const ScreenRect& part) const
{
  const ScreenPixels p = pixels(window, part);
  std::vector<ScreenRect> found;
  const auto white = [&](int x, int y) { return p.at(x, y) == 0xffffff; };
  std::vector<bool> taken(size_t(p.w) * p.h, false);
  for (int y = 0; y < p.h; y++) {
    for (int x = 0; x < p.w; x++) {
      if (!white(x, y) || taken[size_t(y) * p.w + x])
        continue;
      int right = x;
      while (right + 1 < p.w && white(right + 1, y))
        right++;
      // Only the two edge columns are followed down, so text inside a field doesn't cut it short;
      // its top row must be white throughout.
      int bottom = y;
      while (bottom + 1 < p.h && white(x, bottom + 1) && white(right, bottom + 1))
        bottom++;
      // Taken even when too small, so no later row starts another rectangle inside this one.
      for (int yy = y; yy <= bottom; yy++)
        for (int xx = x; xx <= right; xx++)
          taken[size_t(yy) * p.w + xx] = true;
      if (right - x + 1 >= 20 && bottom - y + 1 >= 14)
        found.push_back(ScreenRect{part.x + x, part.y + y, right - x + 1, bottom - y + 1});
    }
  }
  // Callers pick fields by index: top to bottom, then left to right. One pixel higher is enough to
  // come first.
  std::sort(found.begin(), found.end(), [](const ScreenRect& a, const ScreenRect& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
  return found;
}
