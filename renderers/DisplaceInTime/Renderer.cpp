#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "EffectParameters.h"
#include "RendererAddOn.h"

TROVIX_RENDERER_ADDON_UNCATEGORISED(Renderer, Configuration, "Displace in time")

namespace {

// The search always starts at layer 15, the top layer of a document of the default
// sixteen layers: layers above it take no part, and in a smaller document (where
// layer 15 does not exist) every request answers the placeholder colour.
constexpr int kTopLayer = 15;

struct Shown {
  double time; // "DISPLACE": the local time shown
};

void resolve(const TrovixAddOnConfiguration& c, double time, Shown& shown)
{
  shown.time = c.FindFormular("DISPLACE", time);
}

thread_local EffectParameters<Shown> parameters;

} // namespace

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  event.getUnderlyingColor(x, y, kTopLayer, parameters.at(configuration, time, resolve).time, out);
}

bool Renderer::renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time,
                         Color* out, const DemoScriptEvent& event)
{
  event.getUnderlyingRun(run, kTopLayer, parameters.at(configuration, time, resolve).time, out);
  return true;
}
