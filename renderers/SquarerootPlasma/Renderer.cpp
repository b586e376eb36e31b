#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "RendererAddOn.h"

#include <cmath>

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Squareroot plasma", "Plasma's")

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  const double ax = configuration.FindFormular("XX", time);
  const double ay = configuration.FindFormular("XY", time);
  const double bx = configuration.FindFormular("YX", time);
  const double by = configuration.FindFormular("YY", time);
  const double r1 = std::sqrt((ax - x) * (ax - x) + (ay - y) * (ay - y));
  const double r2 = std::sqrt((bx - x) * (bx - x) + (by - y) * (by - y));
  const double offset = time / 5.0;
  event.getUnderlyingColor(r1 + offset, r2 + offset, time, out);
}
