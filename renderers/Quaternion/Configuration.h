#ifndef TROVIX_QUATERNION_CONFIGURATION_H
#define TROVIX_QUATERNION_CONFIGURATION_H

#include "EffectConfiguration.h"
#include "QuaternionDescriptor.h"
#include "QuaternionRenderer.h"

// The formulas at a time, and a core set up for them (camera, rotation): each call works
// on a copy of its own, whose working point the rays move.
struct Julia {
  double cr, ci, cj, ck, wk;
  QuaternionDescriptor descriptor;
  QuaternionRenderer core;

  // Angles 0; the five formulas narrowed to float.
  void prepare();
};

inline constexpr const char* kJuliaOutside =
    "beyond it the set thins out and soon every ray escapes: the layer is transparent";

inline constexpr Parameter<Julia> kJuliaParameters[] = {
    formula("CR", &Julia::cr, "0.3").within(-1, 1, kJuliaOutside).means("the real part of the Julia constant c"),
    formula("CI", &Julia::ci, "0.4").within(-1, 1, kJuliaOutside).means("the i part of c"),
    formula("CJ", &Julia::cj, "0.5").within(-1, 1, kJuliaOutside).means("the j part of c"),
    formula("CK", &Julia::ck, "0.4").within(-1, 1, kJuliaOutside).means("the k part of c"),
    formula("WK", &Julia::wk, "0.3")
        .within(-1, 1, kJuliaOutside)
        .means("the fourth coordinate w of the slice through the four-dimensional set"),
};

class Configuration : public EffectConfiguration<kJuliaParameters> {
public:
  using EffectConfiguration::EffectConfiguration;
  // Angles 0; the five formulas at `time`, narrowed to float.
  void fillDescriptor(QuaternionDescriptor* descriptor, double time) const;
};

#endif
