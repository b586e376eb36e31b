/*
 * Defaults the fade target to black with transparency 0 and rereads it at each startRendering.
 */
#include "Configuration.h"

#include "ColorMessage.h"

Configuration::Configuration(const char* addOnName) : TrovixAddOnConfiguration(addOnName)
{
  ColorMessage fade(Color(0, 0, 0, 0));
  AddMessage("FADECOLOR", &fade);
}

void Configuration::startRendering()
{
  fadeColor = FindColor("FADECOLOR");
}

void Configuration::endRendering() {}
