// "Sub bitmap": one cell of a grid over the picture beneath, enlarged to fill the layer.
#include "EffectShapes.h"

namespace {

// The counts are doubles before any division. A count of 0 divides by zero: the infinite
// or undefined point is passed on, and the layers beneath cope with it.
struct Cell {
  int32 columns, rows, x, y;
  double left, top, width, height; // of the cell, in parts of the frame

  void prepare()
  {
    left = double(x) / columns, width = 1 / double(columns);
    top = double(y) / rows, height = 1 / double(rows);
  }
};

constexpr const char* kCountOutside = "0 divides by zero: the layer asks for points that are infinite or no number, "
                                      "and the picture beneath is lost; a negative count mirrors the grid";
constexpr const char* kCellOutside =
    "a cell before 0 or at or beyond the count lies beyond the picture beneath: " TROVIX_BEYOND_THE_FRAME;

constexpr Parameter<Cell> kParameters[] = {
    integer("NUMBERX", &Cell::columns, 1).atLeast(1, kCountOutside).in("cells").means("columns of the grid"),
    integer("NUMBERY", &Cell::rows, 1).atLeast(1, kCountOutside).in("cells").means("rows of the grid"),
    integer("X", &Cell::x, 0).atLeast(0, kCellOutside).in("cells").means("the column shown, from 0 at the left"),
    integer("Y", &Cell::y, 0).atLeast(0, kCellOutside).in("cells").means("the row shown, from 0 at the top"),
};

} // namespace

struct Configuration : EffectConfiguration<kParameters> {
  using EffectConfiguration::EffectConfiguration;
};

class Renderer : public Warp<Renderer, Configuration> {
public:
  static constexpr EffectInfo info{
      "Sub bitmap", "Zoomers", "Shows one cell of a grid over the picture beneath.",
      "Lays a grid of NUMBERX columns and NUMBERY rows over the picture beneath and shows the cell (X, Y), counted "
      "from 0 at the left and top, enlarged to fill the layer. With the defaults (a grid of one cell) the picture "
      "is unchanged."};

  static void map(const Cell& c, double x, double y, double& u, double& v)
  {
    u = c.left + c.width * x;
    v = c.top + c.height * y;
  }
};

TROVIX_EFFECT(Renderer)
