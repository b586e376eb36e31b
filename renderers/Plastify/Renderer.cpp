// "Plastify": the picture beneath brightened where it changes.
#include "EffectShapes.h"

#include <cmath>

namespace {

struct Spacing {
  double distance;
  // Derived from distance, so it holds a value only once prepare() has run after the formula was
  // evaluated; shade() reads this field alone.
  double half;

  // The neighbours sit half a spacing off on each axis, which puts each compared pair a full
  // spacing apart: 0.015 gives offsets of 0.0075.
  void prepare() { half = distance * 0.5; }
};

constexpr Parameter<Spacing> kParameters[] = {
    formula("DISTANCE", &Spacing::distance, "0.015")
        .within(0, 0.1,
                "0 finds no edge; a negative spacing looks to the other side; large spacings give thick, doubled "
                "edges")
        .in(kFrameUnit)
        .means("the spacing of the samples around the point: larger finds broader edges"),
};

} // namespace

struct Configuration : EffectConfiguration<kParameters> {
  using EffectConfiguration::EffectConfiguration;
};

// The point itself, then its upper left, lower left and upper right neighbours.
class Renderer : public Samples<Renderer, Configuration> {
public:
  static constexpr EffectInfo info{
      "Plastify", "Distortion", "Embosses the edges of the picture beneath.",
      "Brightens the picture beneath where it changes: from three samples around each point, DISTANCE apart, it "
      "adds the size of the change in brightness to red, green and blue and clamps them to 0 to 1. Flat areas stay "
      "as they are; edges light up by how sharp they are."};

  template <class Beneath>
  static void shade(const Spacing& s, Beneath& beneath)
  {
    auto out = beneath.out();
    // The point's own colour must be in out before the loop below, which adds the edge to it.
    beneath.here(out);
    auto upperLeft = beneath.fresh(), lowerLeft = beneath.fresh(), upperRight = beneath.fresh();
    const double h = s.half;
    // Both differences are taken against this sample, one down and one across.
    beneath.sample([h](double x, double y, double& u, double& v) { u = x - h, v = y - h; }, upperLeft);
    beneath.sample([h](double x, double y, double& u, double& v) { u = x - h, v = y + h; }, lowerLeft);
    beneath.sample([h](double x, double y, double& u, double& v) { u = x + h, v = y - h; }, upperRight);
    beneath.each([&](int i) {
      const double vertical = lowerLeft[i].intens() - upperLeft[i].intens();
      const double horizontal = upperRight[i].intens() - upperLeft[i].intens();
      // The root is never negative, so edges only brighten. With intensities 0.5 upper left, 0.8
      // lower left and 0.9 upper right, the differences 0.3 and 0.4 add 0.5.
      out[i].addIntens(std::sqrt(vertical * vertical + horizontal * horizontal));
      // Must follow the addition, which can push a channel past 1.
      out[i].makeValid();
    });
  }
};

TROVIX_EFFECT(Renderer)
