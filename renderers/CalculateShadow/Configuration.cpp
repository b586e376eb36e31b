/*
 * Adds the two halves of the offset as text, each a formula of its own.
 */
#include "Configuration.h"

Configuration::Configuration(const char* addOnName) : TrovixAddOnConfiguration(addOnName)
{
  AddString("X", "-0.1");
  AddString("Y", "-0.1");
}

void Configuration::startRendering() {}
void Configuration::endRendering() {}
