/*
 * Registers the four edges as formula text; the defaults span 0 to 1 both ways, which leaves the
 * picture unchanged.
 */
#include "Configuration.h"

Configuration::Configuration(const char* addOnName) : TrovixAddOnConfiguration(addOnName)
{
  AddString("TOP", "0.0");
  AddString("BOTTOM", "1.0");
  AddString("LEFT", "0.0");
  AddString("RIGHT", "1.0");
}

void Configuration::startRendering() {}
void Configuration::endRendering() {}
