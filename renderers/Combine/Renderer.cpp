/*
 * Fetches two layers chosen by number and lays one over the other. The background goes straight
 * into `out` and the foreground into a colour of its own, which putOnTop() then merges into `out`.
 * renderRun() does the same with a whole run, point by point.
 */
#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "EffectParameters.h"
#include "RendererAddOn.h"
#include "RunColors.h"

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Combine", "Layer combiners")

namespace {

struct Layers {
  int background;
  int foreground;
};

// The time is left unnamed because the layer numbers don't depend on it.
void resolve(const TrovixAddOnConfiguration& c, double, Layers& layers)
{
  layers.background = c.FindInt32("BACKGROUND", 0);
  layers.foreground = c.FindInt32("FOREGROUND", 0);
}

thread_local EffectParameters<Layers> parameters;

} // namespace

void Renderer::render(double x, double y,
                      const TrovixAddOnConfiguration& configuration, double time,
                      Color& out, const DemoScriptEvent& event)
{
  const Layers layers = parameters.at(configuration, time, resolve);
  // The background has to be the one in `out`: putOnTop() lays its argument over the colour it is
  // called on, so swapping the two would turn the stack over.
  event.getUnderlyingColor(x, y, layers.background, time, out);
  Color front;
  event.getUnderlyingColor(x, y, layers.foreground, time, front);
  out.putOnTop(front);
}

bool Renderer::renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time,
                         Color* out, const DemoScriptEvent& event)
{
  const Layers layers = parameters.at(configuration, time, resolve);
  event.getUnderlyingRun(run, layers.background, time, out);
  // Room for run.count foreground colours, needed because `out` already holds the background.
  RunColors front(run.count);
  event.getUnderlyingRun(run, layers.foreground, time, front.data());
  for (int i = 0; i < run.count; i++)
    out[i].putOnTop(front[i]);
  return true;
}
