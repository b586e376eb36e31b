#ifndef TROVIX_COMBINE_CONFIGURATION_H
#define TROVIX_COMBINE_CONFIGURATION_H

#include "Color.h"
#include "TrovixAddOnConfiguration.h"

// The parameters of "Combine", in the order users see them (docs/effects.md).
class Configuration : public TrovixAddOnConfiguration {
public:
  explicit Configuration(const char* addOnName);
  void startRendering() override;
  void endRendering() override;
};

#endif
