#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"

const char* Renderer::getName() const { return "Fade color to color"; }
const char* Renderer::getCategory() const { return "Single"; }

TrovixAddOnConfiguration* Renderer::newConfigurationInstance()
{
  return new Configuration(getName());
}

void Renderer::render(double, double,
                      const TrovixAddOnConfiguration& configuration, double time,
                      Color& out, const DemoScriptEvent& event)
{
  const auto& c = static_cast<const Configuration&>(configuration);
  const double p = time / event.getDuration();
  out.gradiant(c.fromColor, c.toColor, p);
}

extern "C" TrovixAddOn* getInstance() { return new Renderer(); }
