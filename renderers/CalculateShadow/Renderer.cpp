// "Calculate shadow": a black shadow whose transparency follows that of the picture beneath
// at an offset.
#include "EffectShapes.h"

namespace {

struct Offset {
  double x, y;
};

constexpr Parameter<Offset> kParameters[] = {
    formula("X", &Offset::x, "-0.1")
        .within(-1, 1, TROVIX_BEYOND_THE_FRAME)
        .in(kFrameUnit)
        .means("the offset, across, of the point whose transparency makes the shadow: negative moves the shadow right"),
    formula("Y", &Offset::y, "-0.1")
        .within(-1, 1, TROVIX_BEYOND_THE_FRAME)
        .in(kFrameUnit)
        .means("the offset, down, of that point: negative moves the shadow down"),
};

} // namespace

struct Configuration : EffectConfiguration<kParameters> {
  using EffectConfiguration::EffectConfiguration;
};

class Renderer : public Warp<Renderer, Configuration> {
public:
  static constexpr EffectInfo info{
      "Calculate shadow", "Alpha", "A black shadow of the opaque parts beneath.",
      "Turns the picture beneath into its shadow: black everywhere, half transparent where the picture at the "
      "offset point is opaque and fully transparent where it is transparent. With the default offset the shadow of "
      "a shape falls 0.1 to the right of it and 0.1 below. Lay it over another layer with Combine, and the shape "
      "over both."};

  // The offset is added to the point being drawn, so the picture moves the opposite way: with X at
  // -0.1 the point at 0.4 reads 0.3, and an edge at 0.3 therefore appears at 0.4.
  static void map(const Offset& o, double x, double y, double& u, double& v)
  {
    u = x + o.x;
    v = y + o.y;
  }
  // The new transparency is worked out from the one c arrives with, before setColor overwrites it;
  // the colour it arrives with is dropped. Halving and adding 0.5 maps 0..1 onto 0.5..1, so 0.4
  // becomes 0.7.
  static void apply(const Offset&, Color& c) { c.setColor(0.0, 0.0, 0.0, c.transparency * 0.5 + 0.5); }
};

TROVIX_EFFECT(Renderer)
