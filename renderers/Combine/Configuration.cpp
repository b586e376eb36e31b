/*
 * Adds the two layer numbers as integers, so unlike formulas they don't change with time.
 */
#include "Configuration.h"

#include "ColorMessage.h"

Configuration::Configuration(const char* addOnName) : TrovixAddOnConfiguration(addOnName)
{
  AddInt32("BACKGROUND", 0);
  AddInt32("FOREGROUND", 1);
}

void Configuration::startRendering() {}

void Configuration::endRendering() {}
