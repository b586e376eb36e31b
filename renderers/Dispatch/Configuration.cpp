/*
 * Adds the one layer number as an integer, 0 at first.
 */
#include "Configuration.h"

Configuration::Configuration(const char* addOnName) : TrovixAddOnConfiguration(addOnName)
{
  AddInt32("LAYER", 0);
}

void Configuration::startRendering() {}
void Configuration::endRendering() {}
