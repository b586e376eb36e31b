#ifndef TROVIX_DISPATCH_CONFIGURATION_H
#define TROVIX_DISPATCH_CONFIGURATION_H

#include "TrovixAddOnConfiguration.h"

// "LAYER": the absolute number of the layer whose picture is shown.
class Configuration : public TrovixAddOnConfiguration {
public:
  explicit Configuration(const char* addOnName);
  void startRendering() override;
  void endRendering() override;
};

#endif
