#ifndef TROVIX_SQUAREROOT_PLASMA_CONFIGURATION_H
#define TROVIX_SQUAREROOT_PLASMA_CONFIGURATION_H

#include "TrovixAddOnConfiguration.h"

// "XX", "XY": the first centre; "YX", "YY": the second (formulas). "XSCALE" and
// "YSCALE" are stored and edited with the others but take no part in rendering.
class Configuration : public TrovixAddOnConfiguration {
public:
  explicit Configuration(const char* addOnName);
  void startRendering() override;
  void endRendering() override;
};

#endif
