/*
 * Makes a black shadow from the picture beneath: the colour is fetched at the point moved by the
 * offset, and shadow() then keeps nothing of it but its transparency. render() and renderRun()
 * give the same result for one point and for a run.
 */
#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "EffectParameters.h"
#include "RendererAddOn.h"

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Calculate shadow", "Alpha")

namespace {

struct Offset {
  double x, y;
};

void resolve(const TrovixAddOnConfiguration& c, double time, Offset& o)
{
  o.x = c.FindFormular("X", time);
  o.y = c.FindFormular("Y", time);
}

thread_local EffectParameters<Offset> parameters;

// Squeezes transparency from 0..1 into 0.5..1: opaque 0 becomes 0.5, 0.4 becomes 0.7 and 1 stays
// 1.
inline void shadow(Color& c) { c.setColor(0.0, 0.0, 0.0, c.transparency * 0.5 + 0.5); }

} // namespace

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  const Offset o = parameters.at(configuration, time, resolve);
  // With an offset of -0.1 the point (0.5, 0.5) looks at (0.4, 0.4), so the shadow falls 0.1
  // further along each axis than what casts it.
  event.getUnderlyingColor(x + o.x, y + o.y, time, out);
  shadow(out);
}

bool Renderer::renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time,
                         Color* out, const DemoScriptEvent& event)
{
  const Offset o = parameters.at(configuration, time, resolve);
  // The function gives, for each point (x, y) of the run, the point (u, v) to ask for beneath.
  event.getUnderlyingRunOf(run, time, out, [&o](double x, double y, double& u, double& v) {
    u = x + o.x;
    v = y + o.y;
  });
  for (int i = 0; i < run.count; i++)
    shadow(out[i]);
  return true;
}
