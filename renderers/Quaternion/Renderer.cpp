#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "EffectParameters.h"
#include "QuaternionDescriptor.h"
#include "QuaternionRenderer.h"
#include "RendererAddOn.h"

namespace {

// The descriptor of the formulas' values at one time and a core set up for it (camera,
// rotation); each call works on a copy of its own, whose working point the rays move.
struct Prepared {
  QuaternionDescriptor descriptor;
  QuaternionRenderer core;
};

void resolve(const TrovixAddOnConfiguration& configuration, double time, Prepared& p)
{
  static_cast<const Configuration&>(configuration).fillDescriptor(&p.descriptor, time);
  p.core.setDescriptor(&p.descriptor);
  p.core.setSize(1, 1);
  p.core.preRender();
}

thread_local EffectParameters<Prepared> parameters;

// The grey of a depth byte; transparent where the ray met nothing.
inline void shade(unsigned char depth, Color& out)
{
  const double v = depth / 255.0;
  out = Color(v, v, v, v == 0 ? 1.0 : 0.0);
}

} // namespace

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Quaternion", "Zbuffer")

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent&)
{
  Prepared p = parameters.at(configuration, time, resolve);
  p.core.setDescriptor(&p.descriptor);
  shade(p.core.trace2d(float(x), float(y)), out);
}

bool Renderer::renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time,
                         Color* out, const DemoScriptEvent&)
{
  Prepared p = parameters.at(configuration, time, resolve);
  p.core.setDescriptor(&p.descriptor);
  float xs[kMaxRunPoints], ys[kMaxRunPoints];
  for (int i = 0; i < run.count; i++) {
    xs[i] = float(run.x[i]);
    ys[i] = float(run.y[i]);
  }
  unsigned char depths[kMaxRunPoints];
  p.core.trace2d(xs, ys, run.count, depths);
  for (int i = 0; i < run.count; i++)
    shade(depths[i], out[i]);
  return true;
}
