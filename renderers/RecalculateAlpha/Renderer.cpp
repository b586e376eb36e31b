/*
 * Combines two layers: the brightness of one is read first and then applied to the colour of the
 * other. resolve looks up the two layer numbers, and both render functions use out as working
 * space for the first layer before the second replaces it.
 */
#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "EffectParameters.h"
#include "RendererAddOn.h"

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Recalculate alpha", "Layer combiners")

namespace {

struct Layers {
  int32 colour;
  int32 alpha;
};

// The time parameter is unnamed because the layer numbers are plain integers, not formulas.
void resolve(const TrovixAddOnConfiguration& c, double, Layers& layers)
{
  layers.alpha = c.FindInt32("ALPHALAYER", 0);
  layers.colour = c.FindInt32("COLORLAYER", 0);
}

thread_local EffectParameters<Layers> parameters;

} // namespace

void Renderer::render(double x, double y,
                      const TrovixAddOnConfiguration& configuration, double time,
                      Color& out, const DemoScriptEvent& event)
{
  const Layers layers = parameters.at(configuration, time, resolve);
  event.getUnderlyingColor(x, y, layers.alpha, time, out);
  // Must be saved before the next call, which overwrites out with the colour layer.
  const double a = out.intens();
  event.getUnderlyingColor(x, y, layers.colour, time, out);
  out * a;
}

bool Renderer::renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time,
                         Color* out, const DemoScriptEvent& event)
{
  const Layers layers = parameters.at(configuration, time, resolve);
  event.getUnderlyingRun(run, layers.alpha, time, out);
  // Holds one brightness per point while out is reused, so run.count must not exceed
  // kMaxRunPoints.
  double a[kMaxRunPoints];
  for (int i = 0; i < run.count; i++)
    a[i] = out[i].intens();
  event.getUnderlyingRun(run, layers.colour, time, out);
  for (int i = 0; i < run.count; i++)
    out[i] * a[i];
  return true;
}
