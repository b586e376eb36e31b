/*
 * Registers defaults under which the scale runs from 0 to 1 over the event.
 */
#include "Configuration.h"

Configuration::Configuration(const char* addOnName) : TrovixAddOnConfiguration(addOnName)
{
  AddDouble("START", 0.0);
  AddDouble("END", 1.0);
  AddDouble("X", 0.0);
  AddDouble("Y", 0.5);
}

void Configuration::startRendering() {}
void Configuration::endRendering() {}
