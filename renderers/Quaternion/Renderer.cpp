#include "Renderer.h"

#include "Configuration.h"
#include "QuaternionDescriptor.h"
#include "QuaternionRenderer.h"

const char* Renderer::getName() const { return "Quaternion"; }
const char* Renderer::getCategory() const { return "Zbuffer"; }

TrovixAddOnConfiguration* Renderer::newConfigurationInstance()
{
  return new Configuration(getName());
}

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent&)
{
  QuaternionDescriptor descriptor;
  static_cast<const Configuration&>(configuration).fillDescriptor(&descriptor, time);
  QuaternionRenderer core;
  core.setDescriptor(&descriptor);
  core.setSize(1, 1);
  core.preRender();
  const double v = core.trace2d(float(x), float(y)) / 255.0;
  out = Color(v, v, v, v == 0 ? 1.0 : 0.0);
}

extern "C" TrovixAddOn* getInstance() { return new Renderer(); }
