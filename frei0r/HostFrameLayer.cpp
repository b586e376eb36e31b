#include "HostFrameLayer.h"

#include "DemoProject.h"

#include <algorithm>
#include <cmath>

namespace {

// A position within this part of a pixel of one counts as the pixel itself: c / width
// times width comes back as c only to the last bits.
constexpr double kSnap = 1e-9;

// The two neighbouring pixels along one axis and the weight of the second.
struct Between {
  int first;
  int second;
  double weight;
};

// The frame repeats with period 1, so v counts by its fractional part; a position that is
// not a number counts as 0.
Between between(double v, int pixels)
{
  if (!(v >= 0 && v < 1))
    v = std::isfinite(v) ? v - std::floor(v) : 0.0;
  const double position = v * pixels;
  int first = static_cast<int>(position);
  double weight = position - first;
  if (weight < kSnap) {
    weight = 0;
  } else if (weight > 1 - kSnap) {
    first++;
    weight = 0;
  }
  if (first >= pixels) // the last bits of v took it to 1
    first -= pixels;
  return Between{first, first + 1 < pixels ? first + 1 : 0, weight};
}

double mix(double a, double b, double weight) { return weight == 0 ? a : a + (b - a) * weight; }

Color colourOf(const uint8_t* pixel)
{
  return Color(pixel[0] / 255.0, pixel[1] / 255.0, pixel[2] / 255.0, 1.0 - pixel[3] / 255.0);
}

Color sampleBetween(const HostFrame& frame, const Between& across, const Between& down)
{
  const size_t rowBytes = size_t(frame.width) * 4;
  const uint8_t* top = frame.bytes + size_t(down.first) * rowBytes;
  if (across.weight == 0 && down.weight == 0) // a pixel itself: its bytes
    return colourOf(top + size_t(across.first) * 4);
  const uint8_t* bottom = frame.bytes + size_t(down.second) * rowBytes;
  double channel[4];
  for (int c = 0; c < 4; c++) {
    const double upper = mix(top[across.first * 4 + c], top[across.second * 4 + c], across.weight);
    const double lower = mix(bottom[across.first * 4 + c], bottom[across.second * 4 + c], across.weight);
    channel[c] = mix(upper, lower, down.weight);
  }
  return Color(channel[0] / 255.0, channel[1] / 255.0, channel[2] / 255.0, 1.0 - channel[3] / 255.0);
}

bool usable(const HostFrame& frame) { return frame.bytes != nullptr && frame.width >= 1 && frame.height >= 1; }

} // namespace

Color sampleFrame(const HostFrame& frame, double x, double y)
{
  if (!usable(frame))
    return placeholderColor();
  return sampleBetween(frame, between(x, frame.width), between(y, frame.height));
}

void HostFrameLayer::render(double x, double y, const TrovixAddOnConfiguration& configuration, double, Color& out,
                            const DemoScriptEvent&)
{
  out = sampleFrame(static_cast<const HostFrameConfiguration&>(configuration).frame, x, y);
}

bool HostFrameLayer::renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double,
                               Color* out, const DemoScriptEvent&)
{
  const HostFrame& frame = static_cast<const HostFrameConfiguration&>(configuration).frame;
  for (int i = 0; i < run.count; i++)
    out[i] = sampleFrame(frame, run.x[i], run.y[i]);
  return true;
}
