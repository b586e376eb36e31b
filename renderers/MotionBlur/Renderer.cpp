#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "RendererAddOn.h"

#include <algorithm>
#include <cmath>

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Motion blur", "Distortion")

// Samples from -L/2 up to but excluding +L/2, weighted by a triangle that is 0 at the
// ends and 1 at the point; the factor 2/n turns the sum into a weighted average.
void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  Color sum(0, 0, 0, 0);
  Color sample(0, 0, 0, 0);
  const int32 traces = std::min(configuration.FindInt32("TRACES", 0), kMaxTraces);
  const double length = configuration.FindFormular("DISTANCE", time);
  const double degree = configuration.FindFormular("DEGREE", time);
  // No steps, no samples: a step of L/0 or a negative step would never reach the end.
  if (traces <= 0) {
    out = sum;
    return;
  }
  const double step = length / traces;
  const double half = length * 0.5;
  const double dx = std::cos(degree);
  const double dy = std::sin(degree);
  for (double d = -half; d < half; d = d + step) {
    const double weight = (half - std::fabs(d)) / half;
    event.getUnderlyingColor(x + dx * d, y + dy * d, time, sample);
    sum = sum + (sample * weight);
  }
  out = sum * (1.0 / traces + 1.0 / traces);
}
