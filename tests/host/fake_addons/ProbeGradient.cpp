// A renderer for the host's tests whose colour depends on the point and the time:
// (x, y, BLUE at the time); with LAYER >= 0 it mixes in half of what that layer shows
// at (x / 2, y / 2).
#include "Color.h"
#include "DemoScriptEvent.h"
#include "TrovixAddOnConfiguration.h"
#include "TrovixLayerRendererAddOn.h"

namespace {

class ProbeGradient : public TrovixLayerRendererAddOn {
public:
  const char* getName() const override { return "Probe gradient"; }
  const char* getCategory() const override { return "Test"; }
  TrovixAddOnConfiguration* newConfigurationInstance() override
  {
    auto* c = new TrovixAddOnConfiguration(getName());
    c->AddString("BLUE", "x/4");
    c->AddInt32("LAYER", -1);
    c->AddDouble("GAIN", 1.0);
    return c;
  }
  void render(double x, double y, const TrovixAddOnConfiguration& c, double time, Color& out,
              const DemoScriptEvent& event) override
  {
    const double gain = c.FindDouble("GAIN");
    Color own(x * gain, y * gain, c.FindFormular("BLUE", time), 0);
    const int layer = c.FindInt32("LAYER");
    if (layer < 0) {
      out = own;
      return;
    }
    Color under;
    event.getUnderlyingColor(x / 2, y / 2, layer, time, under);
    out = Color((own.red + under.red) / 2, (own.green + under.green) / 2, (own.blue + under.blue) / 2, 0);
  }
};

} // namespace

extern "C" TrovixAddOn* getInstance() { return new ProbeGradient(); }
