// "Zoomer": the picture beneath scaled about the frame's centre by a factor that moves
// from a start to an end value over the event's span.
#include "EffectShapes.h"

namespace {

// start and end come from the parameters, scale is derived from them. moment must have set it
// before map reads it.
struct Zoom {
  double start, end;
  double scale; // at the moment asked

  // With the defaults 0 and 1 the scale equals the progress, so a quarter of the way through it is
  // 0.25. An end below the start works too, and the picture then grows.
  void moment(const Moment& m) { scale = start + (end - start) * m.progress(); }
};

constexpr const char* kScaleOutside = "below 0 the picture is also turned upside down (mirrored through the centre); "
                                      "above 1 it shrinks, " TROVIX_BEYOND_THE_FRAME;
constexpr const char* kNoPart = "kept and read, but takes no part: the zoom is always about the middle of the frame";

constexpr Parameter<Zoom> kParameters[] = {
    number("START", &Zoom::start, 0.0)
        .atLeast(0, kScaleOutside)
        .in("times the frame")
        .means("the scale factor at the event's start"),
    number("END", &Zoom::end, 1.0)
        .atLeast(0, kScaleOutside)
        .in("times the frame")
        .means("the scale factor at the event's end"),
    number("X", 0.0).in(kFrameUnit).means(kNoPart),
    number("Y", 0.5).in(kFrameUnit).means(kNoPart),
};

} // namespace

struct Configuration : EffectConfiguration<kParameters> {
  using EffectConfiguration::EffectConfiguration;
};

class Renderer : public Warp<Renderer, Configuration> {
public:
  static constexpr EffectInfo info{
      "Zoomer", "Zoomers", "Zooms about the centre over the event.",
      "Scales the picture beneath about the middle of the frame by a factor that moves in a straight line from START "
      "at the event's start to END at its end: 1 shows the picture unchanged, below 1 enlarges its middle, 0 fills "
      "the layer with the colour at the middle, above 1 shrinks it. With the defaults the layer zooms out from the "
      "middle point to the whole picture."};

  // Taking off 0.5, scaling and adding 0.5 again keeps the middle where it is at any scale. At
  // 0.5, x = 0 gives 0.25 and x = 1 gives 0.75, so the middle half fills the layer; at 2, x = 0
  // gives −0.5, beyond the frame.
  static void map(const Zoom& zoom, double x, double y, double& u, double& v)
  {
    u = (x - 0.5) * zoom.scale + 0.5;
    v = (y - 0.5) * zoom.scale + 0.5;
  }
};

TROVIX_EFFECT(Renderer)
