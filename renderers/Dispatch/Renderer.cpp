/*
 * Passes each request on to the layer chosen by number, with the same point and time, and leaves
 * the answer in `out` as it comes. Nothing is computed here apart from looking up that number, for
 * a single point or a run.
 */
#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "EffectParameters.h"
#include "RendererAddOn.h"

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Dispatch", "Support")

namespace {

struct Layer {
  int32 number;
};

void resolve(const TrovixAddOnConfiguration& c, double, Layer& layer) { layer.number = c.FindInt32("LAYER", 0); }

// Kept per thread, so rendering threads look up the number without sharing state.
thread_local EffectParameters<Layer> parameters;

} // namespace

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  event.getUnderlyingColor(x, y, parameters.at(configuration, time, resolve).number, time, out);
}

bool Renderer::renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time,
                         Color* out, const DemoScriptEvent& event)
{
  event.getUnderlyingRun(run, parameters.at(configuration, time, resolve).number, time, out);
  return true;
}
