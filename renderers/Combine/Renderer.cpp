// "Combine": one layer laid over another by the transparency of the one on top.
#include "EffectShapes.h"

namespace {

struct Layers {
  int32 background, foreground;
};

constexpr Parameter<Layers> kParameters[] = {
    layer("BACKGROUND", &Layers::background, 0).means("the layer underneath"),
    layer("FOREGROUND", &Layers::foreground, 1).means("the layer laid over it"),
};

} // namespace

struct Configuration : EffectConfiguration<kParameters> {
  using EffectConfiguration::EffectConfiguration;
};

class Renderer : public Mixer<Renderer, Configuration> {
public:
  static constexpr EffectInfo info{
      "Combine", "Layer combiners", "Lays one layer over another by its transparency.",
      "Lays layer FOREGROUND over layer BACKGROUND by the foreground's transparency: where the foreground is opaque "
      "(transparency 0) it covers the background, where it is fully transparent (1) the background shows, in "
      "between they mix. Use it to put a picture with transparent parts, a Quaternion or a Calculate shadow over "
      "other layers. Put the event above both layers."};

  // This goes together with first() and mix(): the background has to be the layer asked first,
  // because mix() expects it already in its last parameter. Changing which layer first() returns
  // would lay the background over the foreground.
  static constexpr Into firstInto = Into::Out; // the background
  static int first(const Layers& layers) { return layers.background; }
  static int second(const Layers& layers) { return layers.foreground; }
  // The last parameter is input and result at once: it holds the background on entry and the
  // combined colour on return. The unnamed colour before the foreground is not used, since the
  // background is not read from there.
  static void mix(const Layers&, const Color&, const Color& foreground, Color& background)
  {
    background.putOnTop(foreground);
  }
};

TROVIX_EFFECT(Renderer)
