#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "QuaternionDescriptor.h"
#include "QuaternionRenderer.h"
#include "RememberedFormulas.h"
#include "RendererAddOn.h"

#include <cstring>

namespace {

// A render thread's core, set up (camera, rotation) for the descriptor of the formula
// values it was last asked with; a frame sets it up once per thread instead of per point.
class PreparedCore {
public:
  QuaternionRenderer& at(const TrovixAddOnConfiguration& configuration, double time)
  {
    QuaternionDescriptor wanted;
    Configuration::fillDescriptor(&wanted, remembered.at(configuration, Configuration::kFormulas, time));
    if (!ready || std::memcmp(&wanted, &descriptor, sizeof descriptor) != 0) {
      descriptor = wanted;
      core.setDescriptor(&descriptor);
      core.setSize(1, 1);
      core.preRender();
      ready = true;
    }
    return core;
  }

private:
  RememberedFormulas<5> remembered;
  QuaternionDescriptor descriptor{0, 0, 0, 0, 0, 0, 0, 0};
  QuaternionRenderer core;
  bool ready = false;
};

thread_local PreparedCore prepared;

inline void shade(QuaternionRenderer& core, double x, double y, Color& out)
{
  const double v = core.trace2d(float(x), float(y)) / 255.0;
  out = Color(v, v, v, v == 0 ? 1.0 : 0.0);
}

} // namespace

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Quaternion", "Zbuffer")

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent&)
{
  shade(prepared.at(configuration, time), x, y, out);
}

bool Renderer::renderRow(const PointRow& row, const TrovixAddOnConfiguration& configuration,
                         double time, Color* out, const DemoScriptEvent&)
{
  QuaternionRenderer& core = prepared.at(configuration, time);
  for (int i = 0; i < row.count; i++)
    shade(core, row.x(i), row.y, out[i]);
  return true;
}
