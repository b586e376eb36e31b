#ifndef TROVIX_FILL_GRADIANT_CIRCLE_CONFIGURATION_H
#define TROVIX_FILL_GRADIANT_CIRCLE_CONFIGURATION_H

#include "TrovixAddOnConfiguration.h"

// "X", "Y": the centre; "RADIANCE": the radius at which white is reached (formulas).
class Configuration : public TrovixAddOnConfiguration {
public:
  explicit Configuration(const char* addOnName);
  void startRendering() override;
  void endRendering() override;
};

#endif
