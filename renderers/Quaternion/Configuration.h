#ifndef TROVIX_QUATERNION_CONFIGURATION_H
#define TROVIX_QUATERNION_CONFIGURATION_H

#include "TrovixAddOnConfiguration.h"

class QuaternionDescriptor;

// "CR", "CI", "CJ", "CK": the Julia constant; "WK": the fourth coordinate. All formulas.
class Configuration : public TrovixAddOnConfiguration {
public:
  explicit Configuration(const char* addOnName);
  // Angles 0; the five formulas at `time`, narrowed to float.
  void fillDescriptor(QuaternionDescriptor* descriptor, double time) const;
  void startRendering() override;
  void endRendering() override;
};

#endif
