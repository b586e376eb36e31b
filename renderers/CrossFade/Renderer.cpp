/*
 * Blends from one layer to another over the length of the event. Both layers are fetched at the
 * same point and time, then mixed by the share of the event that has passed. renderRun() has a
 * shorter way for layers that answer a whole run with a single colour.
 */
#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "EffectParameters.h"
#include "RendererAddOn.h"
#include "RunColors.h"

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Cross fade", "Faders")

namespace {

struct Layers {
  int from;
  int to;
};

void resolve(const TrovixAddOnConfiguration& configuration, double, Layers& layers)
{
  // The cast holds because this effect is registered with this Configuration type; the getters
  // aren't in the base class.
  const auto& c = static_cast<const Configuration&>(configuration);
  layers.from = c.getFromLayer();
  layers.to = c.getToLayer();
}

thread_local EffectParameters<Layers> parameters;

} // namespace

void Renderer::render(double x, double y,
                      const TrovixAddOnConfiguration& configuration, double time,
                      Color& out, const DemoScriptEvent& event)
{
  const Layers layers = parameters.at(configuration, time, resolve);
  // The share of the event that has passed: at time 2 of an event lasting 8, p is 0.25. The
  // event's duration must not be 0.
  const double p = time / event.getDuration();
  Color from, to;
  event.getUnderlyingColor(x, y, layers.to, time, to);
  event.getUnderlyingColor(x, y, layers.from, time, from);
  out.gradiant(from, to, p);
}

bool Renderer::renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time,
                         Color* out, const DemoScriptEvent& event)
{
  const Layers layers = parameters.at(configuration, time, resolve);
  const double p = time / event.getDuration();
  // "FROM" goes into `out`, cleared first as a fresh colour is.
  RunColors to(run.count);
  RunColors::clear(out, run.count);
  // True means that the whole run has one colour, which then stands in element 0 only.
  const bool toIsOne = event.getUnderlyingRunOrColor(run, layers.to, time, to.data());
  const bool fromIsOne = event.getUnderlyingRunOrColor(run, layers.from, time, out);
  // With one colour on each side a single blend answers the run.
  if (toIsOne && fromIsOne) {
    Color one = out[0];
    one.gradiant(one, to[0], p);
    event.answerRunWith(one, run.count, out);
    return true;
  }
  // When just one side is a single colour, it must be copied to every element before the loop
  // below reads them.
  if (toIsOne)
    RunColors::spread(to.data(), run.count);
  if (fromIsOne)
    RunColors::spread(out, run.count);
  for (int i = 0; i < run.count; i++)
    out[i].gradiant(out[i], to[i], p);
  return true;
}
