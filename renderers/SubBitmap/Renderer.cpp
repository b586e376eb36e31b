#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "RendererAddOn.h"

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Sub bitmap", "Zoomers")

// A count of 0 divides by zero: the infinite or undefined point is passed on, and the
// layers beneath cope with it.
void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  const double cellX = configuration.FindInt32("X", 0);
  const double cellY = configuration.FindInt32("Y", 0);
  const double columns = configuration.FindInt32("NUMBERX", 0);
  const double rows = configuration.FindInt32("NUMBERY", 0);
  event.getUnderlyingColor(cellX / columns + (1 / columns) * x, cellY / rows + (1 / rows) * y,
                           time, out);
}
