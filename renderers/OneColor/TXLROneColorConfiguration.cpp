/*
 * Registers the colour parameter in the constructor and copies it into fillColor at
 * startRendering, so rendering needs no lookup by name.
 */
#include "TXLROneColorConfiguration.h"

#include "ColorMessage.h"

TXLROneColorConfiguration::TXLROneColorConfiguration(const char* addOnName)
    : TrovixAddOnConfiguration(addOnName)
{
  ColorMessage fill;
  AddMessage("FILLCOLOR", &fill);
}

void TXLROneColorConfiguration::startRendering() { fillColor = FindColor("FILLCOLOR"); }
