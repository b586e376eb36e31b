#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"

const char* Renderer::getName() const { return "Calculate shadow"; }
const char* Renderer::getCategory() const { return "Alpha"; }

TrovixAddOnConfiguration* Renderer::newConfigurationInstance()
{
  return new Configuration(getName());
}

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  const double dx = configuration.FindFormular("X", time);
  const double dy = configuration.FindFormular("Y", time);
  event.getUnderlyingColor(x + dx, y + dy, time, out);
  out.setColor(0.0, 0.0, 0.0, out.transparency * 0.5 + 0.5);
}

extern "C" TrovixAddOn* getInstance() { return new Renderer(); }
