/*
 * Sets the defaults, among them a direction that varies with x; startRendering prepares nothing.
 */
#include "Configuration.h"

Configuration::Configuration(const char* addOnName) : TrovixAddOnConfiguration(addOnName)
{
  AddString("DEGREE", " x ");
  AddString("DISTANCE", "0.10");
  AddInt32("TRACES", 10);
}

void Configuration::startRendering() {}
void Configuration::endRendering() {}
