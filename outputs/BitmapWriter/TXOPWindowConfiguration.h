#ifndef TROVIX_TXOP_WINDOW_CONFIGURATION_H
#define TROVIX_TXOP_WINDOW_CONFIGURATION_H

#include "TrovixAddOnConfiguration.h"

// The movie writer's parameters: "PREFER", "RESOLUTION" (the sizes, for an editor),
// "FILENAME", "QUALITY" and "FRAMESPERSECOND".
class TXOPWindowConfiguration : public TrovixAddOnConfiguration {
public:
  explicit TXOPWindowConfiguration(const char* addOnName);

  int getWidth() const; // from "PREFER"
  int getHeight() const;

  // Frame size of a "PREFER" value: 0 320x200, 1 352x288, 2 640x480, 3 800x600,
  // 4 1024x768, anything else 800x600.
  static int widthFor(int32 prefer);
  static int heightFor(int32 prefer);
};

#endif
