// "Quaternion": a quaternion Julia slice as a grey depth image; transparent where a ray
// meets nothing.
#include "Configuration.h"
#include "EffectShapes.h"

class Renderer : public Generator<Renderer, Configuration> {
public:
  static constexpr EffectInfo info{
      "Quaternion", "Zbuffer", "A quaternion Julia set as a grey depth image.",
      "Draws a three-dimensional slice of a quaternion Julia set as a depth image: near surfaces bright, far ones "
      "dark, and transparent where a ray meets nothing, so the layers beneath show through there (lay it over them "
      "with Combine). The Julia constant c and the slice w are formulas of the local time, so the shape can change "
      "over the event."};

  static void shade(Julia& julia, double x, double y, Color& out)
  {
    julia.core.setDescriptor(&julia.descriptor);
    grey(julia.core.trace2d(float(x), float(y)), out);
  }
  // Four rays at a time.
  static void shadeRun(Julia& julia, const PointRun& run, Color* out)
  {
    julia.core.setDescriptor(&julia.descriptor);
    float xs[kMaxRunPoints], ys[kMaxRunPoints];
    for (int i = 0; i < run.count; i++) {
      xs[i] = float(run.x[i]);
      ys[i] = float(run.y[i]);
    }
    unsigned char depths[kMaxRunPoints];
    julia.core.trace2d(xs, ys, run.count, depths);
    for (int i = 0; i < run.count; i++)
      grey(depths[i], out[i]);
  }

private:
  // The grey of a depth byte; transparent where the ray met nothing.
  static void grey(unsigned char depth, Color& out)
  {
    const double v = depth / 255.0;
    out = Color(v, v, v, v == 0 ? 1.0 : 0.0);
  }
};

TROVIX_EFFECT(Renderer)
