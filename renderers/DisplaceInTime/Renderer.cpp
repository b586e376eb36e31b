#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"

namespace {

// The search always starts at layer 15, the top layer of a document of the default
// sixteen layers: layers above it take no part, and in a smaller document (where
// layer 15 does not exist) every request answers the placeholder colour.
constexpr int kTopLayer = 15;

} // namespace

const char* Renderer::getName() const { return "Displace in time"; }

TrovixAddOnConfiguration* Renderer::newConfigurationInstance()
{
  return new Configuration(getName());
}

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  const double shownTime = configuration.FindFormular("DISPLACE", time);
  event.getUnderlyingColor(x, y, kTopLayer, shownTime, out);
}

extern "C" TrovixAddOn* getInstance() { return new Renderer(); }
