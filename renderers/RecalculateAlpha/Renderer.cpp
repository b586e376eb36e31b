// "Recalculate alpha": one layer scaled by the brightness of another.
#include "EffectShapes.h"

namespace {

struct Layers {
  int32 colour, alpha;
};

constexpr Parameter<Layers> kParameters[] = {
    layer("COLORLAYER", &Layers::colour, 0).means("the layer whose colours are shown"),
    layer("ALPHALAYER", &Layers::alpha, 1).means("the layer whose brightness scales them"),
};

} // namespace

struct Configuration : EffectConfiguration<kParameters> {
  using EffectConfiguration::EffectConfiguration;
};

// The alpha layer is asked first; both go into the colour answered, so where the colour
// layer leaves it as it is, the alpha layer's colour is scaled.
class Renderer : public Mixer<Renderer, Configuration> {
public:
  static constexpr EffectInfo info{
      "Recalculate alpha", "Layer combiners", "Scales one layer by the brightness of another.",
      "Shows layer COLORLAYER with all four channels multiplied by the brightness (the mean of red, green and blue) "
      "of layer ALPHALAYER at the same point and moment: where the alpha layer is white the colour layer shows "
      "unchanged, where it is black the result is opaque black. A grey-scale picture or gradient on the alpha layer "
      "thus masks the colour layer. Put the event above both layers."};

  static constexpr Into firstInto = Into::Out;
  static constexpr Into secondInto = Into::Out;
  static int first(const Layers& layers) { return layers.alpha; }
  static int second(const Layers& layers) { return layers.colour; }
  static double keep(const Color& alpha) { return alpha.intens(); }
  static void mix(const Layers&, double brightness, const Color&, Color& colour) { colour * brightness; }
};

TROVIX_EFFECT(Renderer)
