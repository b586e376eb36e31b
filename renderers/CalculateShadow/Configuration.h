#ifndef TROVIX_CALCULATE_SHADOW_CONFIGURATION_H
#define TROVIX_CALCULATE_SHADOW_CONFIGURATION_H

#include "TrovixAddOnConfiguration.h"

// "X", "Y": the offset of the point that casts the shadow (formulas).
class Configuration : public TrovixAddOnConfiguration {
public:
  explicit Configuration(const char* addOnName);
  void startRendering() override;
  void endRendering() override;
};

#endif
