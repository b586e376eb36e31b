// "Fade color to color": from one fixed colour to another over the event's span.
#include "EffectShapes.h"

namespace {

// Two colour parameters and the inherited progress sit in one struct, which the fill shape hands
// to paint; paint asks for neither a position nor the picture beneath, so one result serves the
// whole layer.
struct Fade : Progress {
  Color from, to;
};

constexpr Parameter<Fade> kParameters[] = {
    colour("FROM", &Fade::from, Color(0.2, 0.3, 0.8, 0)).means("the colour at the event's start"),
    colour("TO", &Fade::to, Color(0.6, 0.7, 0.2, 0)).means("the colour at the event's end"),
};

} // namespace

struct Configuration : EffectConfiguration<kParameters> {
  using EffectConfiguration::EffectConfiguration;
};

class Renderer : public Fill<Renderer, Configuration> {
public:
  static constexpr EffectInfo info{
      "Fade color to color", "Single", "Fades from one fixed colour to another over the event.",
      "Fills its layer with a colour that moves in a straight line from FROM at the event's start to TO at its end, "
      "all four channels, transparency too; nothing beneath is asked for. The colours are read when a rendering run "
      "starts."};

  // Each channel is from + (to - from) * progress: with the default colours, red at progress 0.25
  // is 0.2 + 0.4 * 0.25 = 0.3.
  static void paint(const Fade& fade, Color& out) { out.gradiant(fade.from, fade.to, fade.progress); }
};

TROVIX_EFFECT(Renderer)
