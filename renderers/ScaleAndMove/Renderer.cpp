/*
 * Shows the picture beneath through a linear mapping, with a separate factor and shift for each
 * axis. The mapping goes from output point to source point, so a factor above 1 covers more of the
 * source and makes it look smaller.
 */
#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "EffectParameters.h"
#include "RendererAddOn.h"

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Scale and move", "Zoomers")

namespace {

struct Mapping {
  double scaleX, moveX, scaleY, moveY;
};

void resolve(const TrovixAddOnConfiguration& c, double time, Mapping& m)
{
  m.scaleX = c.FindFormular("SCALEX", time);
  m.moveX = c.FindFormular("MOVEX", time);
  m.scaleY = c.FindFormular("SCALEY", time);
  m.moveY = c.FindFormular("MOVEY", time);
}

thread_local EffectParameters<Mapping> parameters;

} // namespace

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  // A copy, so the values stay put while the layers beneath are rendered, even if one of them uses
  // the same thread's parameters.
  const Mapping m = parameters.at(configuration, time, resolve);
  event.getUnderlyingColor(x * m.scaleX + m.moveX, y * m.scaleY + m.moveY, time, out);
}

bool Renderer::renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time,
                         Color* out, const DemoScriptEvent& event)
{
  const Mapping m = parameters.at(configuration, time, resolve);
  event.getUnderlyingRunOf(run, time, out, [&m](double x, double y, double& u, double& v) {
    // The shift is added after scaling, so it counts in source units: x = 0.25 with factor 2 and
    // shift 0.5 reads at 1.0. Keep this the same as in render.
    u = x * m.scaleX + m.moveX;
    v = y * m.scaleY + m.moveY;
  });
  return true;
}
