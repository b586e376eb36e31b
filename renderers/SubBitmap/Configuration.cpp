/*
 * Registers a grid of one cell with cell (0, 0) chosen, which leaves coordinates unchanged.
 */
#include "Configuration.h"

Configuration::Configuration(const char* addOnName) : TrovixAddOnConfiguration(addOnName)
{
  AddInt32("NUMBERX", 1);
  AddInt32("NUMBERY", 1);
  AddInt32("X", 0);
  AddInt32("Y", 0);
}

void Configuration::startRendering() {}
void Configuration::endRendering() {}
