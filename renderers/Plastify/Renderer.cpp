/*
 * Adds brightness where the picture beneath changes, so edges stand out while even areas stay as
 * they are. For each point it samples the point itself and three corners of a small square around
 * it, and brighten turns the differences into an increase. The single-point and the run version
 * take the same samples and share brighten, so they must be changed together.
 */
#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "EffectParameters.h"
#include "RendererAddOn.h"
#include "RunColors.h"

#include <cmath>

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Plastify", "Distortion")

namespace {

struct Spacing {
  double half; // "DISTANCE" / 2
};

void resolve(const TrovixAddOnConfiguration& c, double time, Spacing& s)
{
  // The corners lie half the distance to each side of the point, so two neighbouring corners are
  // the full distance apart: 0.015 gives offsets of 0.0075.
  s.half = c.FindFormular("DISTANCE", time) * 0.5;
}

// One object per thread, so threads rendering at the same time do not overwrite each other's
// values.
thread_local EffectParameters<Spacing> parameters;

// Brighter by the change of brightness across the three neighbours.
inline void brighten(Color& out, const Color& upperLeft, const Color& lowerLeft, const Color& upperRight)
{
  // The upper left corner is the common reference for both directions. Brightnesses of 0.2 there,
  // 0.5 at the lower left and 0.6 at the upper right give differences 0.3 and 0.4, and so an
  // increase of 0.5.
  const double vertical = lowerLeft.intens() - upperLeft.intens();
  const double horizontal = upperRight.intens() - upperLeft.intens();
  out.addIntens(std::sqrt(vertical * vertical + horizontal * horizontal));
  out.makeValid();
}

} // namespace

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  const double half = parameters.at(configuration, time, resolve).half;
  event.getUnderlyingColor(x, y, time, out);
  Color upperLeft, lowerLeft, upperRight;
  event.getUnderlyingColor(x - half, y - half, time, upperLeft);
  event.getUnderlyingColor(x - half, y + half, time, lowerLeft);
  event.getUnderlyingColor(x + half, y - half, time, upperRight);
  brighten(out, upperLeft, lowerLeft, upperRight);
}

bool Renderer::renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time,
                         Color* out, const DemoScriptEvent& event)
{
  const double half = parameters.at(configuration, time, resolve).half;
  event.getUnderlyingRun(run, time, out);
  // These arrays have a fixed size, so run.count must not exceed kMaxRunPoints.
  double left[kMaxRunPoints], right[kMaxRunPoints], above[kMaxRunPoints], below[kMaxRunPoints];
  for (int i = 0; i < run.count; i++) {
    left[i] = run.x[i] - half;
    right[i] = run.x[i] + half;
    above[i] = run.y[i] - half;
    below[i] = run.y[i] + half;
  }
  RunColors upperLeft(run.count), lowerLeft(run.count), upperRight(run.count);
  // Three runs are built from four coordinate arrays; the lower right corner is not sampled.
  event.getUnderlyingRun(PointRun{left, above, run.count}, time, upperLeft.data());
  event.getUnderlyingRun(PointRun{left, below, run.count}, time, lowerLeft.data());
  event.getUnderlyingRun(PointRun{right, above, run.count}, time, upperRight.data());
  for (int i = 0; i < run.count; i++)
    brighten(out[i], upperLeft[i], lowerLeft[i], upperRight[i]);
  return true;
}
