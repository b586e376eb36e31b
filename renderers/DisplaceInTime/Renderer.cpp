#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "RendererAddOn.h"

namespace {

// The search always starts at layer 15, the top layer of a document of the default
// sixteen layers: layers above it take no part, and in a smaller document (where
// layer 15 does not exist) every request answers the placeholder colour.
constexpr int kTopLayer = 15;

} // namespace

TROVIX_RENDERER_ADDON_UNCATEGORISED(Renderer, Configuration, "Displace in time")

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  const double shownTime = configuration.FindFormular("DISPLACE", time);
  event.getUnderlyingColor(x, y, kTopLayer, shownTime, out);
}
