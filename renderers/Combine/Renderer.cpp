#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "RendererAddOn.h"

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Combine", "Layer combiners")

void Renderer::render(double x, double y,
                      const TrovixAddOnConfiguration& configuration, double time,
                      Color& out, const DemoScriptEvent& event)
{
  const int background = configuration.FindInt32("BACKGROUND", 0);
  const int foreground = configuration.FindInt32("FOREGROUND", 0);
  event.getUnderlyingColor(x, y, background, time, out);
  Color front;
  event.getUnderlyingColor(x, y, foreground, time, front);
  out.putOnTop(front);
}
