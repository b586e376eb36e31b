#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"

const char* Renderer::getName() const { return "Solarize"; }
const char* Renderer::getCategory() const { return "Distortion"; }

TrovixAddOnConfiguration* Renderer::newConfigurationInstance()
{
  return new Configuration(getName());
}

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  event.getUnderlyingColor(x, y, time, out);
  const double levels = configuration.FindFormular("LEVELS", time);
  out.solarize(levels);
}

extern "C" TrovixAddOn* getInstance() { return new Renderer(); }
