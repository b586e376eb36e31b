#ifndef TROVIX_REPOSITION_CONFIGURATION_H
#define TROVIX_REPOSITION_CONFIGURATION_H

#include "TrovixAddOnConfiguration.h"

// "TOP", "BOTTOM", "LEFT", "RIGHT": the edges of the rectangle shown (formulas).
class Configuration : public TrovixAddOnConfiguration {
public:
  explicit Configuration(const char* addOnName);
  void startRendering() override;
  void endRendering() override;
};

#endif
