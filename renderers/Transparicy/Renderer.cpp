#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "RememberedFormulas.h"

#include <cstdint>

namespace {

constexpr const char* kFormulas[] = {"GRADIANT"};
thread_local constinit RememberedFormulas<1> remembered;

// The two layer numbers, as this thread last read them from one configuration.
struct RememberedLayers {
  uint64_t stamp = 0;
  int32 first = 0;
  int32 second = 0;
};
thread_local constinit RememberedLayers layers;

} // namespace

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
  RememberedLayers& l = layers;
  if (l.stamp != configuration.FieldsStamp()) {
    l.first = configuration.FindInt32("LAYER1", 0);
    l.second = configuration.FindInt32("LAYER2", 0);
    l.stamp = configuration.FieldsStamp();
  }
  const int32 first = l.first;
  const int32 second = l.second;
  Color a, b;
  event.getUnderlyingColor(x, y, first, time, a);
  event.getUnderlyingColor(x, y, second, time, b);
  const double g = remembered.at(configuration, kFormulas, time)[0];
  out.gradiant(a, b, g);
}

extern "C" TrovixAddOn* getInstance() { return new Renderer(); }
