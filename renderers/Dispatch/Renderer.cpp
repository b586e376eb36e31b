#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"

const char* Renderer::getName() const { return "Dispatch"; }
const char* Renderer::getCategory() const { return "Support"; }

TrovixAddOnConfiguration* Renderer::newConfigurationInstance()
{
  return new Configuration(getName());
}

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  const int32 layer = configuration.FindInt32("LAYER", 0);
  event.getUnderlyingColor(x, y, layer, time, out);
}

extern "C" TrovixAddOn* getInstance() { return new Renderer(); }
