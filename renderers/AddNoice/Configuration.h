#ifndef TROVIX_ADD_NOICE_CONFIGURATION_H
#define TROVIX_ADD_NOICE_CONFIGURATION_H

#include "TrovixAddOnConfiguration.h"

// "AGGRESSION": the width of the noise range (formula).
class Configuration : public TrovixAddOnConfiguration {
public:
  explicit Configuration(const char* addOnName);
  void startRendering() override;
  void endRendering() override;
};

#endif
