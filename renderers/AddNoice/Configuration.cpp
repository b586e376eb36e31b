/*
 * Adds the effect's one parameter, as text because the renderer evaluates it as a formula.
 */
#include "Configuration.h"

Configuration::Configuration(const char* addOnName) : TrovixAddOnConfiguration(addOnName)
{
  AddString("AGGRESSION", "0.3");
}

void Configuration::startRendering() {}
void Configuration::endRendering() {}
