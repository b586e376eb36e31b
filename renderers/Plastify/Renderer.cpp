#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "RendererAddOn.h"

#include <cmath>

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Plastify", "Distortion")

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  const double half = configuration.FindFormular("DISTANCE", time) * 0.5;
  event.getUnderlyingColor(x, y, time, out);
  Color upperLeft, lowerLeft, upperRight;
  event.getUnderlyingColor(x - half, y - half, time, upperLeft);
  event.getUnderlyingColor(x - half, y + half, time, lowerLeft);
  event.getUnderlyingColor(x + half, y - half, time, upperRight);
  const double vertical = lowerLeft.intens() - upperLeft.intens();
  const double horizontal = upperRight.intens() - upperLeft.intens();
  out.addIntens(std::sqrt(vertical * vertical + horizontal * horizontal));
  out.makeValid();
}
