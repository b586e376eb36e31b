#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"

const char* Renderer::getName() const { return "Fade out"; }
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
  event.getUnderlyingColor(x, y, time, out);
  out.gradiant(out, c.fadeColor, p);
}

extern "C" TrovixAddOn* getInstance() { return new Renderer(); }
