/*
 * Registers factors and shifts as formula text; a factor of 1 with a shift of 0 would leave that
 * axis unchanged.
 */
#include "Configuration.h"

Configuration::Configuration(const char* addOnName) : TrovixAddOnConfiguration(addOnName)
{
  AddString("SCALEX", "3.0");
  AddString("SCALEY", "3.0");
  AddString("MOVEX", "0.0");
  AddString("MOVEY", "0.0");
}

void Configuration::startRendering() {}
void Configuration::endRendering() {}
