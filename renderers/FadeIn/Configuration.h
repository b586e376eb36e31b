#ifndef TROVIX_FADE_IN_CONFIGURATION_H
#define TROVIX_FADE_IN_CONFIGURATION_H

#include "Color.h"
#include "TrovixAddOnConfiguration.h"

// The parameters of "Fade in", in the order users see them (docs/effects.md).
class Configuration : public TrovixAddOnConfiguration {
public:
  explicit Configuration(const char* addOnName);
  void startRendering() override;
  void endRendering() override;
  Color fadeColor; // "FADECOLOR" at the last startRendering
};

#endif
