// "Fill gradiant circle": an opaque grey radial gradient, black at its centre, white from
// its radius outward.
#include "EffectShapes.h"

#include <cmath>

namespace {

struct Circle {
  double x, y, radius;
};

constexpr const char* kCentreOutside = "a centre beyond the frame is allowed: the rings come from outside";

constexpr Parameter<Circle> kParameters[] = {
    formula("X", &Circle::x, "0.5").within(0, 1, kCentreOutside).in(kFrameUnit).means("the centre, across"),
    formula("Y", &Circle::y, "0.5").within(0, 1, kCentreOutside).in(kFrameUnit).means("the centre, down"),
    formula("RADIANCE", &Circle::radius, "0.7")
        .within(0, 1.5,
                "0 gives white everywhere but the centre; a negative radius gives negative greys, which wrap round in "
                "the frame")
        .in(kFrameUnit)
        .means("the distance from the centre at which white is reached"),
};

} // namespace

struct Configuration : EffectConfiguration<kParameters> {
  using EffectConfiguration::EffectConfiguration;
};

class Renderer : public Generator<Renderer, Configuration> {
public:
  static constexpr EffectInfo info{
      "Fill gradiant circle", "Single", "An opaque grey radial gradient.",
      "Paints an opaque grey gradient by itself, nothing beneath is asked for: black at the centre (X, Y), growing "
      "lighter with the distance, white from RADIANCE outward. The three are formulas of the local time, so the "
      "circle can move and grow."};

  // The grey of distance ratio d / radius.
  static void shade(const Circle& c, double x, double y, Color& out)
  {
    const double d = std::sqrt((c.x - x) * (c.x - x) + (c.y - y) * (c.y - y));
    double f = d / c.radius;
    if (f > 1)
      f = 1;
    else if (std::isnan(f)) // 0 / 0 at the centre of a zero radius, or a radius that is no number
      f = d == 0 ? 0 : 1;
    out.gradiant(Color(0, 0, 0, 0), Color(1, 1, 1, 0), f);
  }
};

TROVIX_EFFECT(Renderer)
