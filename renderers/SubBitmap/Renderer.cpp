/*
 * Maps the layer's coordinates into one cell of a grid and fetches the picture beneath there.
 * resolve reads the four counts, the thread's parameters hand them to render and renderRun, and
 * both go through sourceX and sourceY.
 */
#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "EffectParameters.h"
#include "RendererAddOn.h"

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Sub bitmap", "Zoomers")

namespace {

// Held as doubles so that 1 / columns keeps its fraction; with integers 1 / 4 would be 0.
struct Cell {
  double x, y, columns, rows; // counts as doubles
};

void resolve(const TrovixAddOnConfiguration& c, double, Cell& cell)
{
  cell.x = c.FindInt32("X", 0);
  cell.y = c.FindInt32("Y", 0);
  cell.columns = c.FindInt32("NUMBERX", 0);
  cell.rows = c.FindInt32("NUMBERY", 0);
}

thread_local EffectParameters<Cell> parameters;

// A count of 0 divides by zero: the infinite or undefined point is passed on, and the
// layers beneath cope with it.
inline double sourceX(const Cell& c, double x) { return c.x / c.columns + (1 / c.columns) * x; }
// With 4 rows and "Y" at 1, y from 0 to 1 maps to 0.25 up to 0.5.
inline double sourceY(const Cell& c, double y) { return c.y / c.rows + (1 / c.rows) * y; }

} // namespace

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  const Cell cell = parameters.at(configuration, time, resolve);
  event.getUnderlyingColor(sourceX(cell, x), sourceY(cell, y), time, out);
}

bool Renderer::renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time,
                         Color* out, const DemoScriptEvent& event)
{
  const Cell cell = parameters.at(configuration, time, resolve);
  event.getUnderlyingRunOf(run, time, out, [&cell](double x, double y, double& u, double& v) {
    u = sourceX(cell, x);
    v = sourceY(cell, y);
  });
  return true;
}
