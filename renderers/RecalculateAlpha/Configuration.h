#ifndef TROVIX_RECALCULATE_ALPHA_CONFIGURATION_H
#define TROVIX_RECALCULATE_ALPHA_CONFIGURATION_H

#include "Color.h"
#include "TrovixAddOnConfiguration.h"

// The parameters of "Recalculate alpha", in the order users see them (docs/effects.md).
class Configuration : public TrovixAddOnConfiguration {
public:
  explicit Configuration(const char* addOnName);
  void startRendering() override;
  void endRendering() override;
};

#endif
