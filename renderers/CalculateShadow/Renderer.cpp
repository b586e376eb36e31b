#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "RendererAddOn.h"

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Calculate shadow", "Alpha")

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  const double dx = configuration.FindFormular("X", time);
  const double dy = configuration.FindFormular("Y", time);
  event.getUnderlyingColor(x + dx, y + dy, time, out);
  out.setColor(0.0, 0.0, 0.0, out.transparency * 0.5 + 0.5);
}
