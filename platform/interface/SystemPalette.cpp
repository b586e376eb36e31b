/*
 * Computes palette colours from the index, without a table.
 */
#include "SystemPalette.h"

rgb_color system_palette_color(uint8 index)
{
  if (index < 216) {
    // Splits the index into base-6 digits: 100 gives 2, 4, 4, so (102, 204, 204).
    const int r = index / 36, g = index / 6 % 6, b = index % 6;
    return make_color(uint8(51 * r), uint8(51 * g), uint8(51 * b));
  }
  if (index < 255) {
    const uint8 grey = uint8(6 * (index - 215));
    return make_color(grey, grey, grey);
  }
  return make_color(255, 255, 255, 0);
}
