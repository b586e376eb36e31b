#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "EffectParameters.h"
#include "RendererAddOn.h"
#include "RunColors.h"

#include <algorithm>
#include <cmath>

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Motion blur", "Distortion")

namespace {

// The samples from -L/2 up to but excluding +L/2 in steps of L/n, along (dx, dy).
struct Line {
  int32 traces; // n, at most kMaxTraces
  double step;
  double half;
  double dx, dy;
};

void resolve(const TrovixAddOnConfiguration& c, double time, Line& line)
{
  line.traces = std::min(c.FindInt32("TRACES", 0), Renderer::kMaxTraces);
  const double length = c.FindFormular("DISTANCE", time);
  const double degree = c.FindFormular("DEGREE", time);
  line.step = length / line.traces;
  line.half = length * 0.5;
  line.dx = std::cos(degree);
  line.dy = std::sin(degree);
}

thread_local EffectParameters<Line> parameters;

} // namespace

// Samples weighted by a triangle that is 0 at the ends and 1 at the point; the factor
// 2/n turns the sum into a weighted average. No steps, no samples: a step of L/0 or a
// negative step would never reach the end.
void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  const Line line = parameters.at(configuration, time, resolve);
  Color sum(0, 0, 0, 0);
  Color sample(0, 0, 0, 0);
  if (line.traces <= 0) {
    out = sum;
    return;
  }
  for (double d = -line.half; d < line.half; d = d + line.step) {
    const double weight = (line.half - std::fabs(d)) / line.half;
    event.getUnderlyingColor(x + line.dx * d, y + line.dy * d, time, sample);
    sum = sum + (sample * weight);
  }
  out = sum * (1.0 / line.traces + 1.0 / line.traces);
}

// One run of samples per step along the line, summed point by point.
bool Renderer::renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time,
                         Color* out, const DemoScriptEvent& event)
{
  const Line line = parameters.at(configuration, time, resolve);
  RunColors sample(run.count);
  RunColors::clear(out, run.count);
  if (line.traces <= 0)
    return true;
  for (double d = -line.half; d < line.half; d = d + line.step) {
    const double weight = (line.half - std::fabs(d)) / line.half;
    const double moveX = line.dx * d;
    const double moveY = line.dy * d;
    event.getUnderlyingRunOf(run, time, sample.data(), [moveX, moveY](double x, double y, double& u, double& v) {
      u = x + moveX;
      v = y + moveY;
    });
    for (int i = 0; i < run.count; i++)
      out[i] + (sample[i] * weight);
  }
  const double factor = 1.0 / line.traces + 1.0 / line.traces;
  for (int i = 0; i < run.count; i++)
    out[i] * factor;
  return true;
}
