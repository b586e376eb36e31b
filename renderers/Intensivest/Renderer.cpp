/*
 * Samples two layers beneath at the same point and time and keeps their maximum. Both methods take
 * the layer numbers through `parameters`, filled by resolve. render works on two local colours,
 * renderRun on `out` and one extra buffer.
 */
#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "EffectParameters.h"
#include "RendererAddOn.h"
#include "RunColors.h"

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Intensivest", "Layer combiners")

namespace {

struct Layers {
  int32 first;
  int32 second;
};

// The time goes unused, since layer numbers are plain integers and not formulas.
void resolve(const TrovixAddOnConfiguration& c, double, Layers& layers)
{
  layers.first = c.FindInt32("LAYER1", 0);
  layers.second = c.FindInt32("LAYER2", 0);
}

// Each thread has its own instance, so threads rendering side by side do not share it.
thread_local EffectParameters<Layers> parameters;

} // namespace

void Renderer::render(double x, double y,
                      const TrovixAddOnConfiguration& configuration, double time,
                      Color& out, const DemoScriptEvent& event)
{
  const Layers layers = parameters.at(configuration, time, resolve);
  Color a, b;
  event.getUnderlyingColor(x, y, layers.first, time, a);
  event.getUnderlyingColor(x, y, layers.second, time, b);
  out.maxIntens(a, b);
}

bool Renderer::renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time,
                         Color* out, const DemoScriptEvent& event)
{
  const Layers layers = parameters.at(configuration, time, resolve);
  // The first layer's colours go into `out`, cleared first as a fresh colour is.
  RunColors b(run.count);
  RunColors::clear(out, run.count);
  // The two layers need separate buffers, because both must be complete when the loop compares
  // them.
  event.getUnderlyingRun(run, layers.first, time, out);
  event.getUnderlyingRun(run, layers.second, time, b.data());
  // Each step reads and overwrites only its own entry of `out`, so the first layer's later colours
  // are still intact.
  for (int i = 0; i < run.count; i++)
    out[i].maxIntens(out[i], b[i]);
  return true;
}
