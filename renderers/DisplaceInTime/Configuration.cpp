/*
 * Adds the one formula; its first text turns local time 1 into 0.75.
 */
#include "Configuration.h"

Configuration::Configuration(const char* addOnName) : TrovixAddOnConfiguration(addOnName)
{
  AddString("DISPLACE", "x-0.25");
}

void Configuration::startRendering() {}
void Configuration::endRendering() {}
