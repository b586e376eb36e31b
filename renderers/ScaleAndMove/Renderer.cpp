// "Scale and move": the picture beneath at (x × scale + move, y × scale + move).
#include "EffectShapes.h"

namespace {

struct Move {
  double scaleX, scaleY, moveX, moveY;
};

// With the default scales of 3 the point (0.5, 0.5) asks for (1.5, 1.5), already beyond the frame,
// so the result depends on what the layer beneath gives there.
constexpr Parameter<Move> kParameters[] = {
    formula("SCALEX", &Move::scaleX, "3.0")
        .in("times the frame")
        .means("how many widths of the picture beneath fit across the layer; 1 unchanged, negative mirrors"),
    formula("SCALEY", &Move::scaleY, "3.0")
        .in("times the frame")
        .means("how many heights of the picture beneath fit down the layer; 1 unchanged, negative mirrors"),
    formula("MOVEX", &Move::moveX, "0.0")
        .in(kFrameUnit)
        .means("added to the point asked for beneath: a positive move shifts the picture left"),
    formula("MOVEY", &Move::moveY, "0.0")
        .in(kFrameUnit)
        .means("added to the point asked for beneath: a positive move shifts the picture up"),
};

} // namespace

struct Configuration : EffectConfiguration<kParameters> {
  using EffectConfiguration::EffectConfiguration;
};

class Renderer : public Warp<Renderer, Configuration> {
public:
  static constexpr EffectInfo info{
      "Scale and move", "Zoomers", "Scales and shifts the picture beneath by formulas.",
      "Shows the picture beneath at the point (x·SCALEX + MOVEX, y·SCALEY + MOVEY): a scale of 3 shows the picture "
      "shrunk to a third, three times across wherever the effect beneath repeats its picture (Draw bitmap does); a "
      "move shifts the picture the other way by that part of the frame. All four are formulas of the local time, "
      "so the picture can pan and zoom over the event."};

  // Scales about the corner (0, 0), not the middle: that corner shows the point (moveX, moveY) at
  // whatever scale. To hold the middle still, a move must be 0.5 − 0.5·scale, which is −1 for a
  // scale of 3.
  static void map(const Move& m, double x, double y, double& u, double& v)
  {
    // The move is added after scaling, so it counts in frames of the picture beneath and does not
    // grow with the scale: x = 0.2, scaleX = 3 and moveX = 0.5 give 0.6 + 0.5 = 1.1.
    u = x * m.scaleX + m.moveX;
    v = y * m.scaleY + m.moveY;
  }
};

TROVIX_EFFECT(Renderer)
