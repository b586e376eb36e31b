#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "RememberedFormulas.h"
#include "RendererAddOn.h"

#include <cmath>

namespace {

constexpr const char* kFormulas[] = {"X", "Y", "RADIANCE"};
thread_local constinit RememberedFormulas<3> remembered;

} // namespace

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Fill gradiant circle", "Single")

namespace {

// The colour at distance ratio d / radius; the same for a point and for a row.
inline void shade(double cx, double cy, double radius, double x, double y, Color& out)
{
  const double d = std::sqrt((cx - x) * (cx - x) + (cy - y) * (cy - y));
  double f = d / radius;
  if (f > 1)
    f = 1;
  else if (std::isnan(f)) // 0 / 0 at the centre of a zero radius, or a radius that is no number
    f = d == 0 ? 0 : 1;
  out.gradiant(Color(0, 0, 0, 0), Color(1, 1, 1, 0), f);
}

} // namespace

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent&)
{
  const double* values = remembered.at(configuration, kFormulas, time);
  shade(values[0], values[1], values[2], x, y, out);
}

bool Renderer::renderRow(const PointRow& row, const TrovixAddOnConfiguration& configuration,
                         double time, Color* out, const DemoScriptEvent&)
{
  const double* values = remembered.at(configuration, kFormulas, time);
  const double cx = values[0];
  const double cy = values[1];
  const double radius = values[2];
  for (int i = 0; i < row.count; i++)
    shade(cx, cy, radius, row.x(i), row.y, out[i]);
  return true;
}
