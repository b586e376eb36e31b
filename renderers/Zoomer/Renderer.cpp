/*
 * Scales coordinates about the middle of the frame before fetching the picture beneath. scaleAt
 * finds the factor from the two stored ends and the event's duration, and render and renderRun
 * pass it to source for each axis.
 */
#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "EffectParameters.h"
#include "RendererAddOn.h"

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Zoomer", "Zoomers")

namespace {

// "X" and "Y" are carried but take no part: the centre of the scaling stays (0.5, 0.5).
struct Scales {
  double start, end;
};

void resolve(const TrovixAddOnConfiguration& c, double, Scales& s)
{
  s.start = c.FindDouble("START", 0);
  s.end = c.FindDouble("END", 0);
}

thread_local EffectParameters<Scales> parameters;

double scaleAt(const TrovixAddOnConfiguration& configuration, double time, const DemoScriptEvent& event)
{
  const Scales s = parameters.at(configuration, time, resolve);
  // "START" 1 and "END" 3 with a duration of 10 give 1 + 2 * 0.5 = 2 at time 5. Nothing is
  // clamped, so a time past the duration goes beyond "END".
  return s.start + (s.end - s.start) * (time / event.getDuration());
}

// A scale of 2 sends 0.75 to 1.0 and leaves 0.5 where it is; larger scales spread the samples, so
// the picture looks smaller.
inline double source(double v, double scale) { return (v - 0.5) * scale + 0.5; }

} // namespace

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  const double scale = scaleAt(configuration, time, event);
  event.getUnderlyingColor(source(x, scale), source(y, scale), time, out);
}

bool Renderer::renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time,
                         Color* out, const DemoScriptEvent& event)
{
  const double scale = scaleAt(configuration, time, event);
  event.getUnderlyingRunOf(run, time, out, [scale](double x, double y, double& u, double& v) {
    u = source(x, scale);
    v = source(y, scale);
  });
  return true;
}
