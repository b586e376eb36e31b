#ifndef TROVIX_SOLARIZE_CONFIGURATION_H
#define TROVIX_SOLARIZE_CONFIGURATION_H

#include "TrovixAddOnConfiguration.h"

// "LEVELS": the number of steps per channel (formula).
class Configuration : public TrovixAddOnConfiguration {
public:
  explicit Configuration(const char* addOnName);
  void startRendering() override;
  void endRendering() override;
};

#endif
