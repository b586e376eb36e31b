#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"

const char* Renderer::getName() const { return "Transparicy"; }
const char* Renderer::getCategory() const { return "Layer combiners"; }

TrovixAddOnConfiguration* Renderer::newConfigurationInstance()
{
  return new Configuration(getName());
}

void Renderer::render(double x, double y,
                      const TrovixAddOnConfiguration& configuration, double time,
                      Color& out, const DemoScriptEvent& event)
{
  Color a, b;
  event.getUnderlyingColor(x, y, configuration.FindInt32("LAYER1", 0), time, a);
  event.getUnderlyingColor(x, y, configuration.FindInt32("LAYER2", 0), time, b);
  const double g = configuration.FindFormular("GRADIANT", time);
  out.gradiant(a, b, g);
}

extern "C" TrovixAddOn* getInstance() { return new Renderer(); }
