#ifndef TROVIX_TXOP_WINDOW_CONFIGURATION_H
#define TROVIX_TXOP_WINDOW_CONFIGURATION_H

#include "TrovixAddOnConfiguration.h"

// The window output's parameters: "PREFER" (frame size index) and "FRAMESPERSECOND".
class TXOPWindowConfiguration : public TrovixAddOnConfiguration {
public:
  explicit TXOPWindowConfiguration(const char* addOnName);

  int getWidth() const;  // from "PREFER"
  int getHeight() const;

  // Frame size of a "PREFER" value: 0 160x100, 1 320x200, 2 352x288, 3 640x480,
  // 4 800x600, 5 1024x768, anything else 800x600.
  static int widthFor(int32 prefer);
  static int heightFor(int32 prefer);
};

#endif
