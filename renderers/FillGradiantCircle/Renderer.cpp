/*
 * Shades each point by its distance from a centre that may move with time. Both methods get the
 * circle through `parameters`, with resolve evaluating the three formulas, and leave the colour
 * itself to shade. `out` is overwritten without being read.
 */
#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "EffectParameters.h"
#include "RendererAddOn.h"

#include <cmath>

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Fill gradiant circle", "Single")

namespace {

struct Circle {
  double x, y, radius;
};

void resolve(const TrovixAddOnConfiguration& c, double time, Circle& circle)
{
  circle.x = c.FindFormular("X", time);
  circle.y = c.FindFormular("Y", time);
  circle.radius = c.FindFormular("RADIANCE", time);
}

// One instance per thread, so render threads do not share this state.
thread_local EffectParameters<Circle> parameters;

// The grey of distance ratio d / radius.
inline void shade(const Circle& c, double x, double y, Color& out)
{
  const double d = std::sqrt((c.x - x) * (c.x - x) + (c.y - y) * (c.y - y));
  // With radius 0.7, a distance of 0.35 gives 0.5. A radius of 0 gives infinity away from the
  // centre, which the next test turns into 1.
  double f = d / c.radius;
  if (f > 1)
    f = 1;
  else if (std::isnan(f)) // 0 / 0 at the centre of a zero radius, or a radius that is no number
    f = d == 0 ? 0 : 1;
  out.gradiant(Color(0, 0, 0, 0), Color(1, 1, 1, 0), f);
}

} // namespace

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent&)
{
  shade(parameters.at(configuration, time, resolve), x, y, out);
}

bool Renderer::renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time,
                         Color* out, const DemoScriptEvent&)
{
  // Fetched once before the loop, as time is the same for the whole run.
  const Circle circle = parameters.at(configuration, time, resolve);
  for (int i = 0; i < run.count; i++)
    shade(circle, run.x[i], run.y[i], out[i]);
  return true;
}
