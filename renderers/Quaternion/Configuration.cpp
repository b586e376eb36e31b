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
  double values[5];
  for (int i = 0; i < 5; i++)
    values[i] = FindFormular(kFormulas[i], time);
  fillDescriptor(descriptor, values);
}

void Configuration::fillDescriptor(QuaternionDescriptor* descriptor, const double* values)
{
  descriptor->angleX = 0;
  descriptor->angleY = 0;
  descriptor->angleZ = 0;
  descriptor->cReal = float(values[0]);
  descriptor->cI = float(values[1]);
  descriptor->cJ = float(values[2]);
  descriptor->cK = float(values[3]);
  descriptor->w = float(values[4]);
}

void Configuration::startRendering() {}
void Configuration::endRendering() {}
