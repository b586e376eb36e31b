// "Make gradiant": the brightness of the picture beneath mapped onto a gradient between two
// colours.
#include "EffectShapes.h"

namespace {

struct Gradient {
  Color black, white;
};

// Both colours are read through one message: without its field, the colour for brightness
// 1 takes the values just read for brightness 0.
constexpr Parameter<Gradient> kParameters[] = {
    colour("BLACK", &Gradient::black, Color(0, 0, 0, 0)).means("the colour for brightness 0"),
    colour("WHITE", &Gradient::white, Color(1, 1, 1, 0)).missingIsPrevious().means("the colour for brightness 1"),
};

} // namespace

struct Configuration : EffectConfiguration<kParameters> {
  using EffectConfiguration::EffectConfiguration;
};

// The brightness is not clamped, and the transparency comes from the two colours.
class Renderer : public PointFilter<Renderer, Configuration> {
public:
  static constexpr EffectInfo info{
      "Make gradiant", "Distortion", "Maps the brightness of the picture beneath onto a two-colour gradient.",
      "Replaces each colour of the picture beneath by a colour of the gradient from BLACK to WHITE, chosen by its "
      "brightness (the mean of red, green and blue): brightness 0 gives BLACK, 1 gives WHITE, in between a blend of "
      "all four channels. The transparency comes from the two colours, not from the picture beneath. A brightness "
      "beyond 0 to 1 is not clamped: the gradient goes on past its colours. The colours are read when a rendering "
      "run starts."};

  static void apply(const Gradient& g, Color& c) { c.gradiant(g.black, g.white, c.intens()); }
};

TROVIX_EFFECT(Renderer)
