#ifndef TROVIX_QUATERNION_CONFIGURATION_H
#define TROVIX_QUATERNION_CONFIGURATION_H

#include "TrovixAddOnConfiguration.h"

class QuaternionDescriptor;

// "CR", "CI", "CJ", "CK": the Julia constant; "WK": the fourth coordinate. All formulas.
class Configuration : public TrovixAddOnConfiguration {
public:
  explicit Configuration(const char* addOnName);

  // The formula fields, in the order fillDescriptor takes their values.
  static constexpr const char* kFormulas[5] = {"CR", "CI", "CJ", "CK", "WK"};

  // Angles 0; the five formulas at `time`, narrowed to float.
  void fillDescriptor(QuaternionDescriptor* descriptor, double time) const;
  // The same from the formulas' values (kFormulas order).
  static void fillDescriptor(QuaternionDescriptor* descriptor, const double* values);

  void startRendering() override;
  void endRendering() override;
};

#endif
