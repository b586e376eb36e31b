#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "RendererAddOn.h"

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Scale and move", "Zoomers")

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  const double scaleX = configuration.FindFormular("SCALEX", time);
  const double moveX = configuration.FindFormular("MOVEX", time);
  const double scaleY = configuration.FindFormular("SCALEY", time);
  const double moveY = configuration.FindFormular("MOVEY", time);
  event.getUnderlyingColor(x * scaleX + moveX, y * scaleY + moveY, time, out);
}
