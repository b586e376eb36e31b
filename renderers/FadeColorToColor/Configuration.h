#ifndef TROVIX_FADE_COLOR_TO_COLOR_CONFIGURATION_H
#define TROVIX_FADE_COLOR_TO_COLOR_CONFIGURATION_H

#include "Color.h"
#include "TrovixAddOnConfiguration.h"

// The parameters of "Fade color to color", in the order users see them (docs/effects.md).
class Configuration : public TrovixAddOnConfiguration {
public:
  explicit Configuration(const char* addOnName);
  void startRendering() override;
  void endRendering() override;
  Color fromColor; // "FROM" at the last startRendering
  Color toColor;   // "TO" at the last startRendering
};

#endif
