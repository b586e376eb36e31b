#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "RendererAddOn.h"

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Reposition", "Zoomers")

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  const double top = configuration.FindFormular("TOP", time);
  const double bottom = configuration.FindFormular("BOTTOM", time);
  const double left = configuration.FindFormular("LEFT", time);
  const double right = configuration.FindFormular("RIGHT", time);
  event.getUnderlyingColor(left + (right - left) * x, top + (bottom - top) * y, time, out);
}
