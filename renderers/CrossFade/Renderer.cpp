#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "RendererAddOn.h"

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Cross fade", "Faders")

void Renderer::render(double x, double y,
                      const TrovixAddOnConfiguration& configuration, double time,
                      Color& out, const DemoScriptEvent& event)
{
  const auto& c = static_cast<const Configuration&>(configuration);
  const double p = time / event.getDuration();
  Color from, to;
  event.getUnderlyingColor(x, y, c.getToLayer(), time, to);
  event.getUnderlyingColor(x, y, c.getFromLayer(), time, from);
  out.gradiant(from, to, p);
}
