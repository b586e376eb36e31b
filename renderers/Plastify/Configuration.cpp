/*
 * Registers the sample spacing as formula text, which the renderer evaluates for the time being
 * drawn.
 */
#include "Configuration.h"

Configuration::Configuration(const char* addOnName) : TrovixAddOnConfiguration(addOnName)
{
  AddString("DISTANCE", "0.015");
}

void Configuration::startRendering() {}
void Configuration::endRendering() {}
