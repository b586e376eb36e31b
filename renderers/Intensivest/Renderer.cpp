// "Intensivest": the larger of two layers, channel by channel.
#include "EffectShapes.h"

namespace {

// The parameter table fills two layer numbers, first and second tell the mixer shape which layers
// to fetch, and mix combines the two colours found at a point into the output.
struct Layers {
  int32 first, second;
};

constexpr Parameter<Layers> kParameters[] = {
    layer("LAYER1", &Layers::first, 0).means("the first layer compared"),
    layer("LAYER2", &Layers::second, 1).means("the second layer compared"),
};

} // namespace

struct Configuration : EffectConfiguration<kParameters> {
  using EffectConfiguration::EffectConfiguration;
};

class Renderer : public Mixer<Renderer, Configuration> {
public:
  static constexpr EffectInfo info{
      "Intensivest", "Layer combiners", "The larger of two layers, channel by channel.",
      "Shows, for each of red, green, blue and transparency on its own, the larger of what layers LAYER1 and LAYER2 "
      "show at the same point and moment; on a tie LAYER1's. Two layers of light shapes on black show both sets of "
      "shapes. Put the event above both layers."};

  static int first(const Layers& layers) { return layers.first; }
  static int second(const Layers& layers) { return layers.second; }
  // Channels are chosen separately, so the result can be a colour that neither layer holds: (0.2,
  // 0.9, 0, 0) and (0.5, 0.1, 0, 1) give (0.5, 0.9, 0, 1). As 0 is opaque in the fourth channel,
  // the more transparent layer decides it.
  static void mix(const Layers&, const Color& a, const Color& b, Color& out) { out.maxIntens(a, b); }
};

TROVIX_EFFECT(Renderer)
