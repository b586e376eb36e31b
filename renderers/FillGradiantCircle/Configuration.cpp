/*
 * Sets the default formulas; startRendering stores nothing, as the renderer evaluates them by
 * time.
 */
#include "Configuration.h"

Configuration::Configuration(const char* addOnName) : TrovixAddOnConfiguration(addOnName)
{
  AddString("X", "0.5");
  AddString("Y", "0.5");
  AddString("RADIANCE", "0.7");
}

void Configuration::startRendering() {}
void Configuration::endRendering() {}
