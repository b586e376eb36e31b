#ifndef TROVIX_INTENSIVEST_CONFIGURATION_H
#define TROVIX_INTENSIVEST_CONFIGURATION_H

#include "Color.h"
#include "TrovixAddOnConfiguration.h"

// The parameters of "Intensivest", in the order users see them (docs/effects.md).
class Configuration : public TrovixAddOnConfiguration {
public:
  explicit Configuration(const char* addOnName);
  void startRendering() override;
  void endRendering() override;
};

#endif
