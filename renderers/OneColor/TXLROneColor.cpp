/*
 * Gives every point the same colour, whatever its position or time. Both render functions read
 * fillColor from the configuration, so startRendering must have run on it first.
 */
#include "TXLROneColor.h"

#include "DemoScriptEvent.h"
#include "RendererAddOn.h"
#include "TXLROneColorConfiguration.h"

TROVIX_RENDERER_ADDON(TXLROneColor, TXLROneColorConfiguration, "One color", "Single")
const char* TXLROneColor::getDescription() const { return "Fills the complete layer with one color"; }

void TXLROneColor::render(double, double, const TrovixAddOnConfiguration& configuration, double,
                          Color& out, const DemoScriptEvent&)
{
  out = static_cast<const TXLROneColorConfiguration&>(configuration).fillColor;
}

bool TXLROneColor::renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration,
                             double, Color* out, const DemoScriptEvent& event)
{
  // Takes the configured colour and the number of points; the coordinates in the run are not
  // needed.
  event.answerRunWith(static_cast<const TXLROneColorConfiguration&>(configuration).fillColor, run.count, out);
  return true;
}
