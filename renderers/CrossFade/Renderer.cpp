#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"

const char* Renderer::getName() const { return "Cross fade"; }
const char* Renderer::getCategory() const { return "Faders"; }

TrovixAddOnConfiguration* Renderer::newConfigurationInstance()
{
  return new Configuration(getName());
}

void Renderer::render(double x, double y,
                      const TrovixAddOnConfiguration& configuration, double time,
                      Color& out, const DemoScriptEvent& event)
{
  const auto& c = static_cast<const Configuration&>(configuration);
  const double p = time / event.getDuration();
  Color from, to;
  event.getUnderlyingColor(x, y, c.getToLayer(), time, to);
  event.getUnderlyingColor(x, y, c.getFromLayer(), time, from);
  out.gradiant(from, to, p);
}

extern "C" TrovixAddOn* getInstance() { return new Renderer(); }
