#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"

const char* Renderer::getName() const { return "Scale and move"; }
const char* Renderer::getCategory() const { return "Zoomers"; }

TrovixAddOnConfiguration* Renderer::newConfigurationInstance()
{
  return new Configuration(getName());
}

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  const double scaleX = configuration.FindFormular("SCALEX", time);
  const double moveX = configuration.FindFormular("MOVEX", time);
  const double scaleY = configuration.FindFormular("SCALEY", time);
  const double moveY = configuration.FindFormular("MOVEY", time);
  event.getUnderlyingColor(x * scaleX + moveX, y * scaleY + moveY, time, out);
}

extern "C" TrovixAddOn* getInstance() { return new Renderer(); }
