#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"

#include <cstdlib>
#include <mutex>

namespace {

// drand48 keeps one sequence for the whole process and is not safe to call from
// several threads at once. Render threads take turns: each pixel draws its three
// numbers in one go, so one thread sees exactly the plain drand48 sequence.
std::mutex generatorMutex;

} // namespace

const char* Renderer::getName() const { return "Add noice"; }
const char* Renderer::getCategory() const { return "Distortion"; }

TrovixAddOnConfiguration* Renderer::newConfigurationInstance()
{
  return new Configuration(getName());
}

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  const double aggression = configuration.FindFormular("AGGRESSION", time);
  const double half = aggression * 0.5;
  double r1, r2, r3;
  {
    std::lock_guard<std::mutex> lock(generatorMutex);
    r1 = drand48();
    r2 = drand48();
    r3 = drand48();
  }
  const double noiseRed = r1 * aggression - half;
  const double noiseGreen = r2 * aggression - half;
  const double noiseBlue = r3 * aggression - half;
  event.getUnderlyingColor(x, y, time, out);
  out.red += noiseRed;
  out.green += noiseGreen;
  out.blue += noiseBlue;
  out.makeValid();
}

extern "C" TrovixAddOn* getInstance() { return new Renderer(); }
