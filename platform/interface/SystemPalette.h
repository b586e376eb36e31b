#ifndef TROVIX_PLATFORM_SYSTEM_PALETTE_H
#define TROVIX_PLATFORM_SYSTEM_PALETTE_H

#include "GraphicsDefs.h"

// The 256 colours of B_CMAP8 pictures, the same on every screen and without one:
//   0 to 215    a 6 × 6 × 6 colour cube: index 36r + 6g + b (r, g, b from 0 to 5),
//               each channel 51 × its step (0, 51, 102, 153, 204, 255);
//   216 to 254  a grey ramp of 39 steps from 6 to 234 (6 × (index − 215));
//   255         transparent: white with alpha 0.
// Every other index is opaque (alpha 255).
rgb_color system_palette_color(uint8 index);

#endif
