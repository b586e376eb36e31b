// "Fade out": from the picture beneath to a colour over the event's span.
#include "EffectShapes.h"

namespace {

// The parameter table supplies the final colour and the inherited progress says how far to move
// towards it; the point filter hands both to apply, which changes the colour beneath in place.
struct Fade : Progress {
  Color colour;
};

constexpr Parameter<Fade> kParameters[] = {
    colour("FADECOLOR", &Fade::colour, Color(0, 0, 0, 0)).means("the colour at the event's end"),
};

} // namespace

struct Configuration : EffectConfiguration<kParameters> {
  using EffectConfiguration::EffectConfiguration;
};

class Renderer : public PointFilter<Renderer, Configuration> {
public:
  static constexpr EffectInfo info{
      "Fade out", "Faders", "Fades from the picture beneath to a colour over the event.",
      "Fades out the layers below its own: at the event's start the layer shows the picture beneath unchanged, at "
      "its end the fade colour, and in between a straight blend by the part of the event gone by. All four "
      "channels blend, transparency too. The colour is read when a rendering run starts."};

  // Here c is the blend's start as well as its target, so swapping the first two arguments would
  // fade in instead. With the default black, a red of 0.8 beneath becomes 0.6 at progress 0.25.
  static void apply(const Fade& fade, Color& c) { c.gradiant(c, fade.colour, fade.progress); }
};

TROVIX_EFFECT(Renderer)
