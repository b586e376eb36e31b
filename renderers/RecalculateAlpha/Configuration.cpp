/*
 * Registers two layer numbers: by default layer 0 supplies the colour and layer 1 the brightness.
 */
#include "Configuration.h"

#include "ColorMessage.h"

Configuration::Configuration(const char* addOnName) : TrovixAddOnConfiguration(addOnName)
{
  AddInt32("COLORLAYER", 0);
  AddInt32("ALPHALAYER", 1);
}

void Configuration::startRendering() {}

void Configuration::endRendering() {}
