/*
 * Adds random noise to the picture beneath, for one point in render() or for a run of points in
 * renderRun(). Both work out the noise width for the time, draw three numbers per point, fetch the
 * colours beneath into `out` and let addNoise() shift them in place. The draw comes before the
 * request beneath in both, so a change of order in one belongs in the other too.
 */
#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "EffectParameters.h"
#include "RendererAddOn.h"

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Add noice", "Distortion")

namespace {

struct Aggression {
  double width; // "AGGRESSION"
};

void resolve(const TrovixAddOnConfiguration& c, double time, Aggression& a) { a.width = c.FindFormular("AGGRESSION", time); }

// One per thread, so threads that render at once don't overwrite each other's width.
thread_local EffectParameters<Aggression> parameters;

// The three numbers of a point, drawn before it asks beneath, moved into -a/2 .. a/2 and
// added to red, green and blue.
inline void addNoise(Color& out, const double* r, double aggression)
{
  // Centres the noise on zero: with a width of 0.3, half is 0.15, so a drawn 0 gives -0.15, 0.5
  // gives 0 and 1 gives 0.15.
  const double half = aggression * 0.5;
  const double noiseRed = r[0] * aggression - half;
  const double noiseGreen = r[1] * aggression - half;
  const double noiseBlue = r[2] * aggression - half;
  out.red += noiseRed;
  out.green += noiseGreen;
  out.blue += noiseBlue;
  out.makeValid();
}

} // namespace

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  const double aggression = parameters.at(configuration, time, resolve).width;
  double r[3];
  event.drawRandom(1, 3, r);
  event.getUnderlyingColor(x, y, time, out);
  addNoise(out, r, aggression);
}

bool Renderer::renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time,
                         Color* out, const DemoScriptEvent& event)
{
  const double aggression = parameters.at(configuration, time, resolve).width;
  // Point i uses the three numbers from r[3 * i] on. The array has a fixed size, so run.count must
  // not exceed kMaxRunPoints.
  double r[3 * kMaxRunPoints];
  event.drawRandom(run.count, 3, r);
  event.getUnderlyingRun(run, time, out);
  for (int i = 0; i < run.count; i++)
    addNoise(out[i], r + 3 * i, aggression);
  return true;
}
