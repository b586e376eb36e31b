#ifndef TROVIX_SCALE_AND_MOVE_CONFIGURATION_H
#define TROVIX_SCALE_AND_MOVE_CONFIGURATION_H

#include "TrovixAddOnConfiguration.h"

// "SCALEX", "SCALEY": the factors; "MOVEX", "MOVEY": the shift (formulas).
class Configuration : public TrovixAddOnConfiguration {
public:
  explicit Configuration(const char* addOnName);
  void startRendering() override;
  void endRendering() override;
};

#endif
