#ifndef TROVIX_PLATFORM_APP_DEFS_H
#define TROVIX_PLATFORM_APP_DEFS_H

#include "TypeConstants.h"

// Command codes the loopers and windows understand themselves.
enum : uint32_t {
  B_QUIT_REQUESTED = four_char_code("_QRQ"), // QuitRequested(), then Quit() when it agrees
  B_PULSE = four_char_code("_PUL"),
  B_WINDOW_RESIZED = four_char_code("_WRS"), // "width", "height" (float)
  B_WINDOW_MOVED = four_char_code("_WMV"),   // "where" as "x", "y" (float)
};

#endif
