// A renderer for the host's tests that runs out of memory: asked for a point at or below
// the row FROMROW (0 is the top, 1 the bottom), it throws std::bad_alloc, as an
// allocation on a render thread would.
#include "Color.h"
#include "TrovixAddOnConfiguration.h"
#include "TrovixLayerRendererAddOn.h"

#include <new>

namespace {

class NoMemory : public TrovixLayerRendererAddOn {
public:
  const char* getName() const override { return "No memory"; }
  const char* getCategory() const override { return "Test"; }
  TrovixAddOnConfiguration* newConfigurationInstance() override
  {
    auto* c = new TrovixAddOnConfiguration(getName());
    c->AddDouble("FROMROW", 0.5);
    return c;
  }
  void render(double, double y, const TrovixAddOnConfiguration& c, double, Color& out,
              const DemoScriptEvent&) override
  {
    if (y >= c.FindDouble("FROMROW"))
      throw std::bad_alloc();
    out = Color(0, 1, 0, 0);
  }
};

} // namespace

extern "C" TrovixAddOn* getInstance() { return new NoMemory(); }
