// "Reposition": a rectangle of the picture beneath, between four edges, stretched over the
// layer.
#include "EffectShapes.h"

namespace {

// Nothing keeps these edges in order or apart: left may lie above right, or top below bottom, and
// map then runs backwards along that axis and mirrors the picture.
struct Edges {
  double top, bottom, left, right;
};

constexpr const char* kBeyond = TROVIX_BEYOND_THE_FRAME;

// The defaults make map the identity: with left 0 and right 1, u = 0 + (1 − 0)·x = x, and likewise
// down the frame.
constexpr Parameter<Edges> kParameters[] = {
    formula("TOP", &Edges::top, "0.0")
        .within(0, 1, kBeyond)
        .in(kFrameUnit)
        .means("the edge shown at the top of the layer"),
    formula("BOTTOM", &Edges::bottom, "1.0")
        .within(0, 1, kBeyond)
        .in(kFrameUnit)
        .means("the edge shown at the bottom of the layer"),
    formula("LEFT", &Edges::left, "0.0")
        .within(0, 1, kBeyond)
        .in(kFrameUnit)
        .means("the edge shown at the left of the layer"),
    formula("RIGHT", &Edges::right, "1.0")
        .within(0, 1, kBeyond)
        .in(kFrameUnit)
        .means("the edge shown at the right of the layer"),
};

} // namespace

struct Configuration : EffectConfiguration<kParameters> {
  using EffectConfiguration::EffectConfiguration;
};

class Renderer : public Warp<Renderer, Configuration> {
public:
  static constexpr EffectInfo info{
      "Reposition", "Zoomers", "Shows a rectangle of the picture beneath over the whole layer.",
      "Stretches the rectangle between four edges of the picture beneath over the whole layer: the point (x, y) "
      "shows the picture at (LEFT + (RIGHT − LEFT)·x, TOP + (BOTTOM − TOP)·y). With the defaults the picture is "
      "unchanged; edges closer together enlarge, LEFT above RIGHT mirrors left to right. The edges are formulas of "
      "the local time, so the rectangle can move."};

  // Walks in a straight line from one edge to the other. With left 0.25 and right 0.75, x = 0
  // gives u = 0.25 and x = 1 gives 0.75, so the middle half fills the width. Equal edges divide
  // nothing: each x gives the same u.
  static void map(const Edges& e, double x, double y, double& u, double& v)
  {
    u = e.left + (e.right - e.left) * x;
    v = e.top + (e.bottom - e.top) * y;
  }
};

TROVIX_EFFECT(Renderer)
