/*
 * Bends the picture beneath by taking a point's distances to two centres as the coordinates to
 * fetch. resolve evaluates the four centre formulas for the time, the thread's parameters hand
 * them to render and renderRun, and both go through source, so single points and runs use the same
 * mapping.
 */
#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "EffectParameters.h"
#include "RendererAddOn.h"

#include <cmath>

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Squareroot plasma", "Plasma's")

namespace {

struct Centres {
  double ax, ay, bx, by;
};

void resolve(const TrovixAddOnConfiguration& c, double time, Centres& centres)
{
  centres.ax = c.FindFormular("XX", time);
  centres.ay = c.FindFormular("XY", time);
  centres.bx = c.FindFormular("YX", time);
  centres.by = c.FindFormular("YY", time);
}

thread_local EffectParameters<Centres> parameters;

// The point beneath: the distances to the two centres, slid by a fifth of the time.
inline void source(const Centres& c, double offset, double x, double y, double& u, double& v)
{
  // With a centre at (0.5, 0.5) the point (0.5, 0.9) gives a distance of 0.4; at time 1 the offset
  // of 0.2 makes that 0.6.
  const double r1 = std::sqrt((c.ax - x) * (c.ax - x) + (c.ay - y) * (c.ay - y));
  const double r2 = std::sqrt((c.bx - x) * (c.bx - x) + (c.by - y) * (c.by - y));
  u = r1 + offset;
  v = r2 + offset;
}

} // namespace

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  const Centres centres = parameters.at(configuration, time, resolve);
  double u, v;
  source(centres, time / 5.0, x, y, u, v);
  event.getUnderlyingColor(u, v, time, out);
}

bool Renderer::renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time,
                         Color* out, const DemoScriptEvent& event)
{
  const Centres centres = parameters.at(configuration, time, resolve);
  // Worked out once, as the time is the same for the whole run.
  const double offset = time / 5.0;
  event.getUnderlyingRunOf(run, time, out, [&centres, offset](double x, double y, double& u, double& v) {
    source(centres, offset, x, y, u, v);
  });
  return true;
}
