// "Squareroot plasma": the picture beneath at the distances to two centres that formulas
// move, slid by a fifth of the local time.
#include "EffectShapes.h"

#include <cmath>

namespace {

struct Centres {
  double ax, ay, bx, by;
  double offset; // a fifth of the local time

  // map is given no time, so the part that depends on it is worked out here and must be set before
  // map runs. At a local time of 10 the offset is 2.
  void moment(const Moment& m) { offset = m.time / 5.0; }
};

// Moves a coordinate between 0.1 and 0.9 and back every 5.5 seconds.
constexpr const char* kCentre = "0.4*cos((x/5.5)*pi*2) + 0.5";
constexpr const char* kCentreOutside = "a centre beyond the frame is allowed: the rings come from outside";
// The two parameters with this text name no member of Centres, so their values cannot reach map.
constexpr const char* kNoPart = "kept and edited with the others, but takes no part in the picture";

// All four centre formulas start out the same, so both centres are one point: (0.9, 0.9) at time
// 0, where the cosine is 1, and (0.1, 0.1) at 2.75. Then u equals v everywhere, and only the
// diagonal of the picture beneath is seen until one formula is changed.
constexpr Parameter<Centres> kParameters[] = {
    formula("XX", &Centres::ax, kCentre).within(0, 1, kCentreOutside).in(kFrameUnit).means("the first centre, across"),
    formula("XY", &Centres::ay, kCentre).within(0, 1, kCentreOutside).in(kFrameUnit).means("the first centre, down"),
    number("XSCALE", 1.0).means(kNoPart),
    formula("YX", &Centres::bx, kCentre).within(0, 1, kCentreOutside).in(kFrameUnit).means("the second centre, across"),
    formula("YY", &Centres::by, kCentre).within(0, 1, kCentreOutside).in(kFrameUnit).means("the second centre, down"),
    number("YSCALE", 1.0).means(kNoPart),
};

} // namespace

struct Configuration : EffectConfiguration<kParameters> {
  using EffectConfiguration::EffectConfiguration;
};

class Renderer : public Warp<Renderer, Configuration> {
public:
  static constexpr EffectInfo info{
      "Squareroot plasma", "Plasma's", "Bends the picture beneath into moving rings.",
      "Each point shows the picture beneath at the point made of its distances to two centres, (distance to the "
      "first, distance to the second), both shifted by a fifth of the local time; the picture beneath is bent into "
      "rings round the centres that drift as time goes on. The centres are formulas of the local time: by default "
      "both are one point that travels along the frame's diagonal every 5.5 seconds. The distances reach beyond 1, "
      "so the effect looks best over a picture that repeats (Draw bitmap)."};

  // Points equally far from the first centre share u, and those equally far from the second share
  // v, which makes the rings. With a centre at (0.9, 0.9) the point (0.5, 0.6) is √(0.16 + 0.09) =
  // 0.5 away; at time 10 that coordinate becomes 2.5.
  static void map(const Centres& c, double x, double y, double& u, double& v)
  {
    u = std::sqrt((c.ax - x) * (c.ax - x) + (c.ay - y) * (c.ay - y)) + c.offset;
    v = std::sqrt((c.bx - x) * (c.bx - x) + (c.by - y) * (c.by - y)) + c.offset;
  }
};

TROVIX_EFFECT(Renderer)
