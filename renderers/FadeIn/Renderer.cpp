// "Fade in": from a colour to the picture beneath over the event's span.
#include "EffectShapes.h"

namespace {

// The parameter table supplies the fade colour and the inherited progress supplies the blend
// position; the point filter then passes both to apply, which rewrites the colour beneath in
// place.
struct Fade : Progress {
  Color colour;
};

constexpr Parameter<Fade> kParameters[] = {
    colour("FADECOLOR", &Fade::colour, Color(0, 0, 0, 0)).means("the colour at the event's start"),
};

} // namespace

struct Configuration : EffectConfiguration<kParameters> {
  using EffectConfiguration::EffectConfiguration;
};

class Renderer : public PointFilter<Renderer, Configuration> {
public:
  static constexpr EffectInfo info{
      "Fade in", "Faders", "Fades from a colour to the picture beneath over the event.",
      "Fades in the layers below its own: at the event's start the layer shows the fade colour, at its end the "
      "picture beneath unchanged, and in between a straight blend by the part of the event gone by. All four "
      "channels blend, transparency too. The colour is read when a rendering run starts."};

  // Here c is both the blend's end and its target, so gradiant must read a channel before
  // overwriting it. With the default black, a red of 0.8 beneath becomes 0.2 at progress 0.25.
  static void apply(const Fade& fade, Color& c) { c.gradiant(fade.colour, c, fade.progress); }
};

TROVIX_EFFECT(Renderer)
