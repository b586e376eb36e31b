#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "RendererAddOn.h"

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Solarize", "Distortion")

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  event.getUnderlyingColor(x, y, time, out);
  const double levels = configuration.FindFormular("LEVELS", time);
  out.solarize(levels);
}
