// "Cross fade": from one layer to another over the event's span.
#include "EffectShapes.h"

namespace {

struct Layers : Progress {
  int32 from, to;
};

constexpr Parameter<Layers> kParameters[] = {
    layer("FROM", &Layers::from, 0).means("the layer shown at the event's start"),
    layer("TO", &Layers::to, 1).means("the layer shown at the event's end"),
};

} // namespace

class Configuration : public EffectConfiguration<kParameters> {
public:
  using EffectConfiguration::EffectConfiguration;
  int getFromLayer() const { return valuesAt(0).from; }
  int getToLayer() const { return valuesAt(0).to; }
};

// The layer of the end is asked first.
class Renderer : public Mixer<Renderer, Configuration> {
public:
  static constexpr EffectInfo info{
      "Cross fade", "Faders", "Fades from one layer to another over the event.",
      "Blends what two layers show at the same point and moment: at the event's start layer FROM, at its end layer "
      "TO, in between a straight blend by the part of the event gone by. Each layer number starts a search downward "
      "to the first layer with an event at that moment. Put the event above both layers: a number at or above its "
      "own layer may lead back to the event itself."};

  // The end layer is first and the start layer second, so mix() receives its colours in that
  // order, to before from. Swap these two and the parameters of mix() have to be swapped as well,
  // or the fade runs backward.
  static int first(const Layers& layers) { return layers.to; }
  static int second(const Layers& layers) { return layers.from; }
  static void mix(const Layers& layers, const Color& to, const Color& from, Color& out)
  {
    // Here the order is from, then to, the reverse of the parameters. With progress 0.25, a red of
    // 0.2 in from and 0.6 in to gives 0.2 + 0.4 * 0.25 = 0.3.
    out.gradiant(from, to, layers.progress);
  }
};

TROVIX_EFFECT(Renderer)
