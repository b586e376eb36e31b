#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"

const char* Renderer::getName() const { return "Recalculate alpha"; }
const char* Renderer::getCategory() const { return "Layer combiners"; }

TrovixAddOnConfiguration* Renderer::newConfigurationInstance()
{
  return new Configuration(getName());
}

void Renderer::render(double x, double y,
                      const TrovixAddOnConfiguration& configuration, double time,
                      Color& out, const DemoScriptEvent& event)
{
  event.getUnderlyingColor(x, y, configuration.FindInt32("ALPHALAYER", 0), time, out);
  const double a = out.intens();
  event.getUnderlyingColor(x, y, configuration.FindInt32("COLORLAYER", 0), time, out);
  out * a;
}

extern "C" TrovixAddOn* getInstance() { return new Renderer(); }
