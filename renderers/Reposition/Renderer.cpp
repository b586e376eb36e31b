#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"

const char* Renderer::getName() const { return "Reposition"; }
const char* Renderer::getCategory() const { return "Zoomers"; }

TrovixAddOnConfiguration* Renderer::newConfigurationInstance()
{
  return new Configuration(getName());
}

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  const double top = configuration.FindFormular("TOP", time);
  const double bottom = configuration.FindFormular("BOTTOM", time);
  const double left = configuration.FindFormular("LEFT", time);
  const double right = configuration.FindFormular("RIGHT", time);
  event.getUnderlyingColor(left + (right - left) * x, top + (bottom - top) * y, time, out);
}

extern "C" TrovixAddOn* getInstance() { return new Renderer(); }
