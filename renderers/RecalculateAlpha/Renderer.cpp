#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "RendererAddOn.h"

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Recalculate alpha", "Layer combiners")

void Renderer::render(double x, double y,
                      const TrovixAddOnConfiguration& configuration, double time,
                      Color& out, const DemoScriptEvent& event)
{
  event.getUnderlyingColor(x, y, configuration.FindInt32("ALPHALAYER", 0), time, out);
  const double a = out.intens();
  event.getUnderlyingColor(x, y, configuration.FindInt32("COLORLAYER", 0), time, out);
  out * a;
}
