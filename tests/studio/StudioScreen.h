#ifndef TROVIX_STUDIO_SCREEN_H
#define TROVIX_STUDIO_SCREEN_H

// What the X server shows of the studio's windows, beside what it shows of the player's
// (kept apart from the tests: Xlib's macros clash with GoogleTest's names).
#include "PlayerScreen.h"

#include <string>
#include <vector>

struct ScreenRect {
  int x = 0, y = 0, w = 0, h = 0;
  int centreX() const { return x + w / 2; }
  int centreY() const { return y + h / 2; }
};

// Pixels of a part of a window, three bytes each, rows from the top.
struct ScreenPixels {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  // Red, green and blue at (x, y) as 0xRRGGBB; -1 outside.
  long at(int x, int y) const;
};

class StudioScreen : public PlayerScreen {
public:
  // The mapped top-level window whose title begins with one of the prefixes; 0 when none.
  unsigned long findAny(const std::vector<std::string>& prefixes) const;
  // The window's place on the screen and its size.
  ScreenRect geometry(unsigned long window) const;
  ScreenPixels pixels(unsigned long window, const ScreenRect& part) const;
  // The text fields (white rectangles at least 20 pixels wide, 14 high) in a part of the
  // window, from the top, left to right: in window coordinates.
  std::vector<ScreenRect> fields(unsigned long window, const ScreenRect& part) const;
};

#endif
