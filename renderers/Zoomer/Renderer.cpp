#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "RendererAddOn.h"

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Zoomer", "Zoomers")

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  const double duration = event.getDuration();
  const double start = configuration.FindDouble("START", 0);
  const double end = configuration.FindDouble("END", 0);
  // "X" and "Y" are read like the others but take no part: the centre stays (0.5, 0.5).
  configuration.FindDouble("X", 0);
  configuration.FindDouble("Y", 0);
  const double scale = start + (end - start) * (time / duration);
  event.getUnderlyingColor((x - 0.5) * scale + 0.5, (y - 0.5) * scale + 0.5, time, out);
}
