#include "TXLROneColor.h"

#include "TXLROneColorConfiguration.h"

const char* TXLROneColor::getName() const { return "One color"; }
const char* TXLROneColor::getCategory() const { return "Single"; }
const char* TXLROneColor::getDescription() const { return "Fills the complete layer with one color"; }

TrovixAddOnConfiguration* TXLROneColor::newConfigurationInstance()
{
  return new TXLROneColorConfiguration(getName());
}

void TXLROneColor::render(double, double, const TrovixAddOnConfiguration& configuration, double,
                          Color& out, const DemoScriptEvent&)
{
  out = static_cast<const TXLROneColorConfiguration&>(configuration).fillColor;
}

bool TXLROneColor::renderRow(const PointRow& row, const TrovixAddOnConfiguration& configuration,
                             double, Color* out, const DemoScriptEvent&)
{
  const Color fill = static_cast<const TXLROneColorConfiguration&>(configuration).fillColor;
  for (int i = 0; i < row.count; i++)
    out[i] = fill;
  return true;
}

extern "C" TrovixAddOn* getInstance() { return new TXLROneColor(); }
