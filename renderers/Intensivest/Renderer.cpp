#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "RendererAddOn.h"

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Intensivest", "Layer combiners")

void Renderer::render(double x, double y,
                      const TrovixAddOnConfiguration& configuration, double time,
                      Color& out, const DemoScriptEvent& event)
{
  Color a, b;
  event.getUnderlyingColor(x, y, configuration.FindInt32("LAYER1", 0), time, a);
  event.getUnderlyingColor(x, y, configuration.FindInt32("LAYER2", 0), time, b);
  out.maxIntens(a, b);
}
