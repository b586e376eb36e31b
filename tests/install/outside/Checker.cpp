// An effect made elsewhere: a checkerboard of TILES x TILES squares, white where the
// square is light and the layer beneath where it is dark.
#include "Color.h"
#include "DemoScriptEvent.h"
#include "TrovixAddOnConfiguration.h"
#include "TrovixLayerRendererAddOn.h"

#include <cmath>

namespace {

class CheckerConfiguration : public TrovixAddOnConfiguration {
public:
  explicit CheckerConfiguration(const char* addOnName) : TrovixAddOnConfiguration(addOnName)
  {
    AddString("TILES", "4");
  }
};

class Checker : public TrovixLayerRendererAddOn {
public:
  const char* getName() const override { return "Outside checker"; }
  TrovixAddOnConfiguration* newConfigurationInstance() override { return new CheckerConfiguration(getName()); }
  void render(double x, double y, const TrovixAddOnConfiguration& configuration, double time, Color& out,
              const DemoScriptEvent& event) override
  {
    const double tiles = configuration.FindFormular("TILES", time);
    const bool light = (static_cast<long>(std::floor(x * tiles)) + static_cast<long>(std::floor(y * tiles))) % 2 == 0;
    if (light)
      out = Color(1, 1, 1, 0);
    else
      event.getUnderlyingColor(x, y, time, out);
  }
};

} // namespace

extern "C" TrovixAddOn* getInstance() { return new Checker(); }
