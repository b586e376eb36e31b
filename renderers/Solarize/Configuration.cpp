/*
 * Registers the number of steps as formula text, eight by default.
 */
#include "Configuration.h"

Configuration::Configuration(const char* addOnName) : TrovixAddOnConfiguration(addOnName)
{
  AddString("LEVELS", "8");
}

void Configuration::startRendering() {}
void Configuration::endRendering() {}
