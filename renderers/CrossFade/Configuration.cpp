/*
 * Adds the two layer numbers and reads them back by name, so that the renderer needn't know the
 * parameter names.
 */
#include "Configuration.h"

#include "ColorMessage.h"

Configuration::Configuration(const char* addOnName) : TrovixAddOnConfiguration(addOnName)
{
  AddInt32("FROM", 0);
  AddInt32("TO", 1);
}

void Configuration::startRendering() {}

void Configuration::endRendering() {}

int Configuration::getFromLayer() const { return FindInt32("FROM", 0); }
int Configuration::getToLayer() const { return FindInt32("TO", 0); }
