#ifndef TROVIX_PLASTIFY_CONFIGURATION_H
#define TROVIX_PLASTIFY_CONFIGURATION_H

#include "TrovixAddOnConfiguration.h"

// "DISTANCE": the spacing of the neighbour samples (formula).
class Configuration : public TrovixAddOnConfiguration {
public:
  explicit Configuration(const char* addOnName);
  void startRendering() override;
  void endRendering() override;
};

#endif
