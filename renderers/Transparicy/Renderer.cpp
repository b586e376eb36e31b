// "Transparicy": two layers mixed by a formula.
#include "EffectShapes.h"

namespace {

struct Mix {
  int32 first, second;
  double weight;
};

// The layer numbers are whole and fixed for the event, while the weight is a formula and can
// change with the local time.
constexpr Parameter<Mix> kParameters[] = {
    layer("LAYER1", &Mix::first, 0).means("the layer shown at GRADIANT 0"),
    layer("LAYER2", &Mix::second, 1).means("the layer shown at GRADIANT 1"),
    formula("GRADIANT", &Mix::weight, "0.50")
        .within(0, 1,
                "not clamped: the mix goes on past either layer and the colours overshoot (LAYER1 red and LAYER2 "
                "blue at 1.5 give red −0.5, blue 1.5)")
        .in("0–1")
        .means("how much of LAYER2 is mixed in"),
};

} // namespace

struct Configuration : EffectConfiguration<kParameters> {
  using EffectConfiguration::EffectConfiguration;
};

class Renderer : public Mixer<Renderer, Configuration> {
public:
  static constexpr EffectInfo info{
      "Transparicy", "Layer combiners", "Mixes two layers by a formula.",
      "Shows a mix of two layers at the same point and moment: GRADIANT 0 shows layer LAYER1, 1 shows layer LAYER2, "
      "0.5 half of each, all four channels. GRADIANT is a formula of the local time, so the mix can move over the "
      "event. Put the event above both layers."};

  // The order matters: the layer named by first is the one shown at weight 0, the layer named by
  // second the one at weight 1.
  static int first(const Mix& mix) { return mix.first; }
  static int second(const Mix& mix) { return mix.second; }
  // The weight is the share of b. At 0.25 the result is three quarters of a and one quarter of b;
  // exchanging a and b would turn each GRADIANT formula round. The weight goes on unclamped.
  static void mix(const Mix& mix, const Color& a, const Color& b, Color& out) { out.gradiant(a, b, mix.weight); }
};

TROVIX_EFFECT(Renderer)
