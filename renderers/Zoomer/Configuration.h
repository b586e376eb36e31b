#ifndef TROVIX_ZOOMER_CONFIGURATION_H
#define TROVIX_ZOOMER_CONFIGURATION_H

#include "TrovixAddOnConfiguration.h"

// "START", "END": the scale at the start and the end of the span; "X", "Y": carried
// and read, but the centre of the scaling is always (0.5, 0.5) (numbers).
class Configuration : public TrovixAddOnConfiguration {
public:
  explicit Configuration(const char* addOnName);
  void startRendering() override;
  void endRendering() override;
};

#endif
