// "Add noice": the picture beneath with random noise added to red, green and blue.
#include "EffectShapes.h"

namespace {

struct Aggression {
  double width;
};

constexpr Parameter<Aggression> kParameters[] = {
    formula("AGGRESSION", &Aggression::width, "0.3")
        .within(0, 1, "a negative width works as its size; above 1 most channels are pushed to 0 or 1")
        .in("0–1")
        .means("the width of the noise range: each channel moves by up to half of it"),
};

} // namespace

struct Configuration : EffectConfiguration<kParameters> {
  using EffectConfiguration::EffectConfiguration;
};

class Renderer : public PointFilter<Renderer, Configuration> {
public:
  static constexpr EffectInfo info{
      "Add noice", "Distortion", "Adds random noise to the picture beneath.",
      "Adds to red, green and blue of the picture beneath three random numbers, each drawn anew for every point and "
      "frame from a range AGGRESSION wide centred on 0, then clamps the three channels to 0 to 1; transparency "
      "stays. The noise differs from one render to the next and between thread counts."};

  // The three numbers of a point, drawn before it asks beneath, moved into -a/2 .. a/2.
  static constexpr int kDraws = 3;
  static void apply(const Aggression& a, Color& c, const double* r)
  {
    const double half = a.width * 0.5;
    const double noiseRed = r[0] * a.width - half;
    const double noiseGreen = r[1] * a.width - half;
    const double noiseBlue = r[2] * a.width - half;
    c.red += noiseRed;
    c.green += noiseGreen;
    c.blue += noiseBlue;
    c.makeValid();
  }
};

TROVIX_EFFECT(Renderer)
