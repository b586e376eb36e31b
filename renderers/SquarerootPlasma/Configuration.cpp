#include "Configuration.h"

namespace {
// Moves a coordinate between 0.1 and 0.9 and back every 5.5 seconds.
const char* const kCentreFormula = "0.4*cos((x/5.5)*pi*2) + 0.5";
} // namespace

Configuration::Configuration(const char* addOnName) : TrovixAddOnConfiguration(addOnName)
{
  AddString("XX", kCentreFormula);
  AddString("XY", kCentreFormula);
  AddDouble("XSCALE", 1.0);
  AddString("YX", kCentreFormula);
  AddString("YY", kCentreFormula);
  AddDouble("YSCALE", 1.0);
}

void Configuration::startRendering() {}
void Configuration::endRendering() {}
