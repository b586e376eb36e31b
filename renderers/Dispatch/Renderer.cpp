// "Dispatch": what a chosen layer and those below it show.
#include "EffectShapes.h"

namespace {

struct Shown {
  int32 layer;
};

// The default 0 is the lowest layer, so the downward search has nothing further to try beneath it.
constexpr Parameter<Shown> kParameters[] = {
    layer("LAYER", &Shown::layer, 0).means("the layer shown"),
};

} // namespace

struct Configuration : EffectConfiguration<kParameters> {
  using EffectConfiguration::EffectConfiguration;
};

class Renderer : public Relay<Renderer, Configuration> {
public:
  static constexpr EffectInfo info{
      "Dispatch", "Support", "Shows what a lower layer shows.",
      "Shows the picture of layer LAYER (searched from that layer downward) at the same point and moment, so an "
      "effect higher up can work on a layer other than the ones just beneath it."};

  // The layer is the one thing chosen here: unlike Displace in time, no when() is defined, so the
  // moment asked for stays the event's own.
  static int layer(const Shown& shown) { return shown.layer; }
};

TROVIX_EFFECT(Renderer)
