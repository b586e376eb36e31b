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
  const double position = std::isfinite(v) ? (v - std::floor(v)) * pixels : 0.0;
  double index = std::floor(position);
  double weight = position - index;
  if (weight < kSnap) {
    weight = 0;
  } else if (weight > 1 - kSnap) {
    index += 1;
    weight = 0;
  }
  const int first = std::clamp(static_cast<int>(index), 0, pixels) % pixels;
  return Between{first, (first + 1) % pixels, weight};
}

double mix(double a, double b, double weight) { return weight == 0 ? a : a + (b - a) * weight; }

} // namespace

Color sampleFrame(const HostFrame& frame, double x, double y)
{
  if (frame.bytes == nullptr || frame.width < 1 || frame.height < 1)
    return placeholderColor();
  const Between across = between(x, frame.width);
  const Between down = between(y, frame.height);
  const size_t rowBytes = size_t(frame.width) * 4;
  const uint8_t* top = frame.bytes + size_t(down.first) * rowBytes;
  const uint8_t* bottom = frame.bytes + size_t(down.second) * rowBytes;
  double channel[4];
  for (int c = 0; c < 4; c++) {
    const double upper = mix(top[across.first * 4 + c], top[across.second * 4 + c], across.weight);
    const double lower = mix(bottom[across.first * 4 + c], bottom[across.second * 4 + c], across.weight);
    channel[c] = mix(upper, lower, down.weight);
  }
  return Color(channel[0] / 255.0, channel[1] / 255.0, channel[2] / 255.0, 1.0 - channel[3] / 255.0);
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
