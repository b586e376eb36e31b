#ifndef TROVIX_PLATFORM_SCREEN_H
#define TROVIX_PLATFORM_SCREEN_H

#include "GraphicsDefs.h"
#include "Rect.h"

class BWindow;

struct screen_id {
  int32 id;
};
constexpr screen_id B_MAIN_SCREEN_ID = {0};

// The display a window appears on. Asking for it opens the display connection when
// needed; without a display the screen is not valid and its frame is empty.
class BScreen {
public:
  explicit BScreen(screen_id id = B_MAIN_SCREEN_ID);
  explicit BScreen(BWindow* window);

  bool IsValid() const { return fValid; }
  status_t InitCheck() const { return fValid ? B_OK : B_ERROR; }
  // (0, 0, width - 1, height - 1) of the display.
  BRect Frame() const;
  color_space ColorSpace() const { return B_RGB32; }

  // The system palette of B_CMAP8 pictures (see SystemPalette.h): a 6 x 6 x 6 colour
  // cube, a grey ramp, and a transparent last entry.
  rgb_color ColorForIndex(uint8 index) const;
  uint8 IndexForColor(rgb_color colour) const; // the nearest palette entry
  uint8 IndexForColor(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255) const;

private:
  bool fValid = false;
  int32 fWidth = 0;
  int32 fHeight = 0;
};

#endif
