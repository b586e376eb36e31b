#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "EffectParameters.h"
#include "RendererAddOn.h"

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Solarize", "Distortion")

namespace {

struct Levels {
  double levels;
};

void resolve(const TrovixAddOnConfiguration& c, double time, Levels& l) { l.levels = c.FindFormular("LEVELS", time); }

thread_local EffectParameters<Levels> parameters;

} // namespace

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  const double levels = parameters.at(configuration, time, resolve).levels;
  event.getUnderlyingColor(x, y, time, out);
  out.solarize(levels);
}

bool Renderer::renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time,
                         Color* out, const DemoScriptEvent& event)
{
  const double levels = parameters.at(configuration, time, resolve).levels;
  event.getUnderlyingRun(run, time, out);
  for (int i = 0; i < run.count; i++)
    out[i].solarize(levels);
  return true;
}
