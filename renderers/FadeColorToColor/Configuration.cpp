/*
 * Supplies the default colours and copies the current ones into fields at startRendering, so
 * rendering a point needs no lookup by name.
 */
#include "Configuration.h"

#include "ColorMessage.h"

Configuration::Configuration(const char* addOnName) : TrovixAddOnConfiguration(addOnName)
{
  ColorMessage from(Color(0.2, 0.3, 0.8, 0));
  AddMessage("FROM", &from);
  ColorMessage to(Color(0.6, 0.7, 0.2, 0));
  AddMessage("TO", &to);
}

void Configuration::startRendering()
{
  fromColor = FindColor("FROM");
  toColor = FindColor("TO");
}

void Configuration::endRendering() {}
