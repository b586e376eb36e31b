#ifndef TROVIX_MOTION_BLUR_CONFIGURATION_H
#define TROVIX_MOTION_BLUR_CONFIGURATION_H

#include "TrovixAddOnConfiguration.h"

// "DEGREE": the direction in radians, "DISTANCE": the length of the line (formulas);
// "TRACES": the number of steps along it (count).
class Configuration : public TrovixAddOnConfiguration {
public:
  explicit Configuration(const char* addOnName);
  void startRendering() override;
  void endRendering() override;
};

#endif
