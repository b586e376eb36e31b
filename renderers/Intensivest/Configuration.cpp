/*
 * Defaults to comparing layers 0 and 1; the renderer reads the numbers itself, so startRendering
 * stays empty.
 */
#include "Configuration.h"

#include "ColorMessage.h"

Configuration::Configuration(const char* addOnName) : TrovixAddOnConfiguration(addOnName)
{
  AddInt32("LAYER1", 0);
  AddInt32("LAYER2", 1);
}

void Configuration::startRendering() {}

void Configuration::endRendering() {}
