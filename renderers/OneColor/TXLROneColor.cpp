// "One color": fills the whole layer with one colour.
#include "EffectShapes.h"

namespace {

struct Paint {
  // All four channels count, the fourth being transparency: the default of four zeros is opaque
  // black.
  Color colour;
};

constexpr Parameter<Paint> kParameters[] = {
    colour("FILLCOLOR", &Paint::colour, Color(0, 0, 0, 0)).means("the colour of the layer"),
};

} // namespace

struct TXLROneColorConfiguration : EffectConfiguration<kParameters> {
  using EffectConfiguration::EffectConfiguration;
};

class TXLROneColor : public Fill<TXLROneColor, TXLROneColorConfiguration> {
public:
  static constexpr EffectInfo info{
      "One color", "Single", "Fills the whole layer with one colour.",
      "Fills every point of its layer with one colour for the whole event; nothing beneath is asked for. The colour "
      "is read when a rendering run starts, so a change shows from the next run on. Its transparency matters only "
      "to an effect above that honours transparency, such as Combine."};

  const char* getDescription() const override { return "Fills the complete layer with one color"; }
  // Takes neither position nor time, so each point gets the same value. The assignment replaces
  // whatever out held, transparency included, so nothing from an earlier colour can show through.
  static void paint(const Paint& paint, Color& out) { out = paint.colour; }
};

TROVIX_EFFECT(TXLROneColor)
