/*
 * Stretches a chosen rectangle of the picture beneath over the whole layer. It maps each output
 * point to a source point and asks the layers beneath for the colour there. Both render functions
 * use sourceX and sourceY, so single points and runs agree.
 */
#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "EffectParameters.h"
#include "RendererAddOn.h"

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Reposition", "Zoomers")

namespace {

struct Edges {
  double top, bottom, left, right;
};

void resolve(const TrovixAddOnConfiguration& c, double time, Edges& e)
{
  e.top = c.FindFormular("TOP", time);
  e.bottom = c.FindFormular("BOTTOM", time);
  e.left = c.FindFormular("LEFT", time);
  e.right = c.FindFormular("RIGHT", time);
}

thread_local EffectParameters<Edges> parameters;

// Interpolates between the edges: LEFT 0.25 and RIGHT 0.75 map x = 0.5 to 0.5 and x = 1 to 0.75.
// Swapped edges mirror the picture, and equal ones repeat a single column.
inline double sourceX(const Edges& e, double x) { return e.left + (e.right - e.left) * x; }
inline double sourceY(const Edges& e, double y) { return e.top + (e.bottom - e.top) * y; }

} // namespace

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  const Edges e = parameters.at(configuration, time, resolve);
  event.getUnderlyingColor(sourceX(e, x), sourceY(e, y), time, out);
}

bool Renderer::renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time,
                         Color* out, const DemoScriptEvent& event)
{
  const Edges e = parameters.at(configuration, time, resolve);
  event.getUnderlyingRunOf(run, time, out, [&e](double x, double y, double& u, double& v) {
    u = sourceX(e, x);
    v = sourceY(e, y);
  });
  return true;
}
