#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "EffectParameters.h"
#include "RendererAddOn.h"

#include <cstring>
#include <limits>

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Solarize", "Distortion")

namespace {

struct Levels {
  double levels;
};

void resolve(const TrovixAddOnConfiguration& c, double time, Levels& l) { l.levels = c.FindFormular("LEVELS", time); }

thread_local EffectParameters<Levels> parameters;

// Solarizing a channel truncates channel × levels to a whole number k and divides k by
// levels; the division is most of the work. The quotients of the k that channels from 0
// to 1 give (up to 255 levels) are worked out once for each levels, by that division.
class Quotients {
public:
  void prepare(double levels)
  {
    if (std::memcmp(&levels, &of, sizeof levels) == 0)
      return;
    of = levels;
    for (int k = 0; k < kCount; k++)
      quotient[k] = double(k) / levels;
  }
  // Colour c solarized, as Color::solarize does it.
  void solarize(Color& c) const
  {
    const double r = c.red * of, g = c.green * of, b = c.blue * of, t = c.transparency * of;
    if (inTable(r) && inTable(g) && inTable(b) && inTable(t)) {
      c.red = quotient[int(r)];
      c.green = quotient[int(g)];
      c.blue = quotient[int(b)];
      c.transparency = quotient[int(t)];
    } else {
      c.solarize(of);
    }
  }

private:
  static constexpr int kCount = 256;
  static bool inTable(double v) { return v >= 0.0 && v < kCount; } // NaN is not
  // Prepared for no levels yet. A levels of NaN never reads the table (every product is
  // NaN), so one with these very bits cannot find it unprepared.
  double of = std::numeric_limits<double>::quiet_NaN();
  double quotient[kCount] = {};
};

thread_local Quotients quotients;

} // namespace

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  const double levels = parameters.at(configuration, time, resolve).levels;
  event.getUnderlyingColor(x, y, time, out);
  out.solarize(levels);
}

bool Renderer::renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time,
                         Color* out, const DemoScriptEvent& event)
{
  const double levels = parameters.at(configuration, time, resolve).levels;
  event.getUnderlyingRun(run, time, out);
  Quotients& q = quotients; // one look-up of the thread's copy, not one a point
  q.prepare(levels);
  for (int i = 0; i < run.count; i++)
    q.solarize(out[i]);
  return true;
}
