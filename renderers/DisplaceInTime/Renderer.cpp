#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"

namespace {

// The top layer of a document of the default sixteen layers; layers above it take no
// part. A smaller document is searched from its own top layer, since layer 15 does
// not exist there and every request would only find the placeholder colour.
constexpr int kTopLayer = 15;

int searchStart(const DemoScriptEvent& event)
{
  const DemoProject* document = event.getDocument();
  if (document != nullptr && document->getNumberOfLayers() <= kTopLayer)
    return document->getNumberOfLayers() - 1;
  return kTopLayer;
}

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
  event.getUnderlyingColor(x, y, searchStart(event), shownTime, out);
}

extern "C" TrovixAddOn* getInstance() { return new Renderer(); }
