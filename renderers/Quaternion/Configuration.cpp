/*
 * Holds the Julia constant and fourth coordinate as formulas, and evaluates them into a descriptor
 * for one moment in time.
 */
#include "Configuration.h"

#include "QuaternionDescriptor.h"

Configuration::Configuration(const char* addOnName) : TrovixAddOnConfiguration(addOnName)
{
  AddString("CR", "0.3");
  AddString("CI", "0.4");
  AddString("CJ", "0.5");
  AddString("CK", "0.4");
  AddString("WK", "0.3");
}

void Configuration::fillDescriptor(QuaternionDescriptor* descriptor, double time) const
{
  // With all three angles at zero the core's rotation leaves the scene box unturned; there is no
  // parameter for them here.
  descriptor->angleX = 0;
  descriptor->angleY = 0;
  descriptor->angleZ = 0;
  descriptor->cReal = float(FindFormular("CR", time));
  descriptor->cI = float(FindFormular("CI", time));
  descriptor->cJ = float(FindFormular("CJ", time));
  descriptor->cK = float(FindFormular("CK", time));
  descriptor->w = float(FindFormular("WK", time));
}

void Configuration::startRendering() {}
void Configuration::endRendering() {}
