// "Displace in time": what the document shows at another local time.
#include "EffectShapes.h"

namespace {

struct Shown {
  double time;
};

constexpr Parameter<Shown> kParameters[] = {
    formula("DISPLACE", &Shown::time, "x-0.25").in("seconds").means("the local time to show"),
};

} // namespace

struct Configuration : EffectConfiguration<kParameters> {
  using EffectConfiguration::EffectConfiguration;
};

// The search always starts at layer 15, the top layer of a document of the default sixteen
// layers: layers above it take no part, and in a smaller document (where layer 15 does not
// exist) every request answers the placeholder colour. The category is the framework's.
class Renderer : public Relay<Renderer, Configuration> {
public:
  static constexpr EffectInfo info{
      "Displace in time", nullptr, "Shows the document at another moment.",
      "Shows what the document shows at the same point at another moment: DISPLACE gives the local time to show as "
      "a formula of the local time x (x-0.25 shows a quarter second earlier, x*2 runs twice as fast). The search "
      "starts at layer 15 whatever the event's own layer, so the layers above it take part, and in a document of "
      "fewer than 16 layers it shows only the placeholder colour (red). When the event itself is what shows at the "
      "displaced moment, that moment is displaced again."};

  static int layer(const Shown&) { return 15; }
  static double when(const Shown& shown, double) { return shown.time; }
};

TROVIX_EFFECT(Renderer)
