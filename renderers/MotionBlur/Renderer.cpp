// "Motion blur": the picture beneath averaged along a line through each point.
#include "EffectShapes.h"

#include <algorithm>
#include <cmath>

namespace {

// The samples from -L/2 up to but excluding +L/2 in steps of L/n, along (dx, dy).
struct Line {
  double degree, length;
  int32 traces; // n, at most kMaxTraces
  double step, half, dx, dy;

  static constexpr int32 kMaxTraces = 1000;
  void prepare()
  {
    traces = std::min(traces, kMaxTraces);
    step = length / traces;
    half = length * 0.5;
    dx = std::cos(degree);
    dy = std::sin(degree);
  }
};

constexpr Parameter<Line> kParameters[] = {
    formula("DEGREE", &Line::degree, " x ")
        .in("radians")
        .means("the direction of the line: 0 is horizontal, π/2 vertical"),
    formula("DISTANCE", &Line::length, "0.10")
        .within(0, 1, "0 or less takes no sample and gives opaque black; beyond 1 the line reaches past the frame")
        .in(kFrameUnit)
        .means("the length of the line"),
    integer("TRACES", &Line::traces, 10)
        .within(1, 1000, "more is capped at 1000; 0 or less takes no sample and gives opaque black")
        .in("samples")
        .means("the number of samples along the line"),
};

} // namespace

struct Configuration : EffectConfiguration<kParameters> {
  using EffectConfiguration::EffectConfiguration;
};

class Renderer : public Samples<Renderer, Configuration> {
public:
  static constexpr EffectInfo info{
      "Motion blur", "Distortion", "Blurs the picture beneath along a direction.",
      "Averages TRACES samples of the picture beneath along a line through each point, DISTANCE long, in the "
      "direction DEGREE; samples near the point weigh most (a triangle, 0 at the ends). With the default direction "
      "the line turns once round every 2π seconds of local time. Each sample is a full request of the layers "
      "beneath, so the effect costs about TRACES times a plain layer."};

  // Samples weighted by a triangle that is 0 at the ends and 1 at the point; the factor
  // 2/n turns the sum into a weighted average. No steps, no samples: a step of L/0 or a
  // negative step would never reach the end.
  template <class Beneath>
  static void shade(const Line& line, Beneath& beneath)
  {
    auto sum = beneath.out();
    auto sample = beneath.fresh();
    beneath.each([&](int i) { sum[i] = Color(0, 0, 0, 0); });
    if (line.traces <= 0)
      return;
    for (double d = -line.half; d < line.half; d = d + line.step) {
      const double weight = (line.half - std::fabs(d)) / line.half;
      const double moveX = line.dx * d, moveY = line.dy * d;
      beneath.sample([=](double x, double y, double& u, double& v) { u = x + moveX, v = y + moveY; }, sample);
      beneath.each([&](int i) { sum[i] + (sample[i] * weight); });
    }
    const double factor = 1.0 / line.traces + 1.0 / line.traces;
    beneath.each([&](int i) { sum[i] * factor; });
  }
};

TROVIX_EFFECT(Renderer)
