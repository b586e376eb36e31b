/*
 * Reports the display's size, read once from the FLTK thread at construction, and matches colours
 * to the fixed system palette. The palette methods do not depend on a valid screen.
 */
#include "Screen.h"

#include "FltkThread.h"
#include "SystemPalette.h"

#include <limits>

BScreen::BScreen(screen_id id)
{
  // Another id leaves the object invalid, without starting the FLTK thread.
  if (id.id != B_MAIN_SCREEN_ID.id)
    return;
  FltkThread& fltk = FltkThread::instance();
  fValid = fltk.start() == B_OK;
  if (fValid) {
    fWidth = fltk.screenWidth();
    fHeight = fltk.screenHeight();
  }
}

BScreen::BScreen(BWindow*) : BScreen(B_MAIN_SCREEN_ID) {}

BRect BScreen::Frame() const
{
  if (!fValid)
    return BRect();
  return BRect(0, 0, static_cast<float>(fWidth - 1), static_cast<float>(fHeight - 1));
}

rgb_color BScreen::ColorForIndex(uint8 index) const { return system_palette_color(index); }

uint8 BScreen::IndexForColor(rgb_color colour) const
{
  int best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  // The counter is an int because a uint8 would wrap before reaching 256.
  for (int i = 0; i < 256; i++) {
    const rgb_color entry = ColorForIndex(static_cast<uint8>(i));
    const int dr = entry.red - colour.red;
    const int dg = entry.green - colour.green;
    const int db = entry.blue - colour.blue;
    const int distance = dr * dr + dg * dg + db * db;
    // Strictly less, so the lowest index wins a tie: (100, 100, 100) is equally near to 86 and
    // 232, both (102, 102, 102), and gives 86. Alpha is not compared, so opaque white gives 215,
    // not the transparent 255.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return static_cast<uint8>(best);
}

uint8 BScreen::IndexForColor(uint8 red, uint8 green, uint8 blue, uint8 alpha) const
{
  return IndexForColor(make_color(red, green, blue, alpha));
}
