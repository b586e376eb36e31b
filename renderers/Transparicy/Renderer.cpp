/*
 * Blends two chosen layers by a weight that a formula gives for the time. render fetches both
 * colours for one point; renderRun fetches both layers for the run and blends just once if each of
 * them reports a single colour.
 */
#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "EffectParameters.h"
#include "RendererAddOn.h"
#include "RunColors.h"

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Transparicy", "Layer combiners")

namespace {

struct Values {
  int32 first;
  int32 second;
  double weight; // "GRADIANT"
};

void resolve(const TrovixAddOnConfiguration& c, double time, Values& v)
{
  v.first = c.FindInt32("LAYER1", 0);
  v.second = c.FindInt32("LAYER2", 0);
  v.weight = c.FindFormular("GRADIANT", time);
}

thread_local EffectParameters<Values> parameters;

} // namespace

void Renderer::render(double x, double y,
                      const TrovixAddOnConfiguration& configuration, double time,
                      Color& out, const DemoScriptEvent& event)
{
  const Values v = parameters.at(configuration, time, resolve);
  Color a, b;
  event.getUnderlyingColor(x, y, v.first, time, a);
  event.getUnderlyingColor(x, y, v.second, time, b);
  out.gradiant(a, b, v.weight);
}

bool Renderer::renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time,
                         Color* out, const DemoScriptEvent& event)
{
  const Values v = parameters.at(configuration, time, resolve);
  // The first layer's colours go into `out`, cleared first as a fresh colour is.
  RunColors b(run.count);
  RunColors::clear(out, run.count);
  const bool firstIsOne = event.getUnderlyingRunOrColor(run, v.first, time, out);
  const bool secondIsOne = event.getUnderlyingRunOrColor(run, v.second, time, b.data());
  // One colour on both sides needs one blend, which then answers for every point of the run.
  if (firstIsOne && secondIsOne) {
    Color one;
    one.gradiant(out[0], b[0], v.weight);
    event.answerRunWith(one, run.count, out);
    return true;
  }
  // A layer that answered with one colour is spread over the run first, because the loop below
  // reads each index and not just element 0.
  if (firstIsOne)
    RunColors::spread(out, run.count);
  if (secondIsOne)
    RunColors::spread(b.data(), run.count);
  // out[i] is both the first source and the target, so gradiant has to work in place.
  for (int i = 0; i < run.count; i++)
    out[i].gradiant(out[i], b[i], v.weight);
  return true;
}
