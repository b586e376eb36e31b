/*
 * Converts between document time and pixels, chooses the ruler's ticks and finds the time a
 * dragged point snaps to. The left time and the pixels per second define the view; zooming,
 * fitting and scrolling change them within limits, and the tick lists are worked out from them on
 * each call. Snapping measures its tolerance in pixels, so the same pull covers less time the
 * further one zooms in.
 */
#include "TimelineScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Labels stand at least this far apart.
constexpr double kLabelSpacing = 80;
// Left of time 0 the timeline shows a little room, no more.
constexpr double kRoomBeforeZero = 0.25;

} // namespace

void TimelineScale::zoomAt(double x, double factor)
{
  // The time under x is read at the old scale and put back under x at the new, clamped one. At 40
  // pixels a second from time 0, x 400 is 10 s; a factor of 1.25 gives 50 pixels a second and a
  // left time of 10 - 8 = 2. Near the start the limit on the left wins and the point shifts.
  const double t = timeAt(x);
  fPixelsPerSecond = std::clamp(fPixelsPerSecond * factor, kMinPixelsPerSecond, kMaxPixelsPerSecond);
  fLeftTime = std::max(-kRoomBeforeZero, t - x / fPixelsPerSecond);
}

void TimelineScale::fit(double from, double to)
{
  // Written so that an empty or reversed span, or one that is not a number, becomes ten seconds.
  if (!(to > from))
    to = from + 10;
  // Five percent more than asked: up to two on the left, the rest on the right. For 0 to 100 s
  // over 1050 pixels the scale is 10, and the left time stops at -0.25.
  const double span = (to - from) * 1.05;
  fPixelsPerSecond = std::clamp(fWidth / span, kMinPixelsPerSecond, kMaxPixelsPerSecond);
  fLeftTime = std::max(-kRoomBeforeZero, from - (to - from) * 0.02);
}

void TimelineScale::scrollBy(double pixels)
{
  fLeftTime = std::max(-kRoomBeforeZero, fLeftTime + pixels / fPixelsPerSecond);
}

void TimelineScale::keepInView(double t)
{
  // 40 pixels as time. With 800 pixels at 40 a second from time 0, t = 25 lies past 20 - 1, so the
  // view moves to 25 - 20 + 1 = 6.
  const double margin = 40 / fPixelsPerSecond;
  if (t < fLeftTime + margin)
    fLeftTime = std::max(-kRoomBeforeZero, t - margin);
  else if (t > rightTime() - margin)
    fLeftTime = t - (fWidth / fPixelsPerSecond) + margin;
}

std::string secondsLabel(double t)
{
  char text[32];
  const double rounded = std::round(t * 1000) / 1000;
  // Rounding to milliseconds hides the small errors of the tick sums, and the test for 0 turns a
  // negative zero into "0 s".
  std::snprintf(text, sizeof text, "%g s", rounded == 0 ? 0.0 : rounded);
  return text;
}

std::vector<RulerTick> TimelineScale::secondTicks(double fps) const
{
  // The labelled step: the smallest of 1, 2, 5 times a power of ten seconds, or a
  // number of frames, whose labels do not crowd.
  static const double steps[] = {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 1800, 3600};
  double major = steps[std::size(steps) - 1];
  for (double s : steps) {
    if (s * fPixelsPerSecond >= kLabelSpacing) {
      major = s;
      break;
    }
  }
  const double frame = 1 / fps;
  // A frame tick where frames stand 4 pixels apart; else five minor ticks a label.
  const bool frameTicks = frame * fPixelsPerSecond >= 4;
  const double minor = frameTicks ? frame : major / 5;
  std::vector<RulerTick> ticks;
  // Starts on a multiple of the minor step at or before the left edge, so ticks keep their times
  // while the view scrolls.
  const double from = std::floor(fLeftTime / minor) * minor;
  const double to = rightTime();
  for (long i = 0; from + i * minor <= to && i < 100000; i++) {
    // Multiplied, not added up, so that errors do not grow along the ruler.
    const double t = from + i * minor;
    const double inMajor = t / major;
    const bool isMajor = std::fabs(inMajor - std::round(inMajor)) < 1e-6;
    ticks.push_back(RulerTick{t, isMajor, isMajor ? secondsLabel(std::round(inMajor) * major) : ""});
  }
  return ticks;
}

std::vector<RulerTick> TimelineScale::beatTicks(const Tempo& tempo) const
{
  std::vector<RulerTick> ticks;
  const double beat = 60 / tempo.beatsPerMinute;
  if (!(beat > 0) || tempo.beatsPerBar < 1)
    return ticks;
  const double beatPixels = beat * fPixelsPerSecond;
  const double barPixels = beatPixels * tempo.beatsPerBar;
  // Bars labelled every 1, 2, 4, ... bars as room allows; beats shown when 6 pixels apart.
  int barStep = 1;
  // At 120 beats a minute in fours and 10 pixels a second, a bar is 20 pixels wide: the step
  // doubles to 4, for labels 80 pixels apart.
  while (barStep * barPixels < kLabelSpacing && barStep < (1 << 20))
    barStep *= 2;
  const bool beats = beatPixels >= 6;
  const bool beatLabels = beatPixels >= kLabelSpacing / 2;
  const long first = static_cast<long>(std::floor((fLeftTime - tempo.offset) / beat));
  const long last = static_cast<long>(std::ceil((rightTime() - tempo.offset) / beat));
  for (long b = first; b <= last && ticks.size() < 100000; b++) {
    // Rounded down, so beats before the offset count correctly: beat -1 in fours is bar -1, place
    // 3, labelled "0.4".
    const long bar = static_cast<long>(std::floor(static_cast<double>(b) / tempo.beatsPerBar));
    const long inBar = b - bar * tempo.beatsPerBar;
    const double t = tempo.offset + static_cast<double>(b) * beat;
    if (inBar == 0) {
      const bool labelled = bar % barStep == 0;
      if (labelled || beats)
        ticks.push_back(RulerTick{t, labelled, labelled ? std::to_string(bar + 1) : ""});
    } else if (beats) {
      ticks.push_back(RulerTick{t, false, beatLabels ? std::to_string(bar + 1) + "." + std::to_string(inBar + 1) : ""});
    }
  }
  return ticks;
}

double snapTime(double t, const SnapTargets& targets, const TimelineScale& scale)
{
  const double tolerance = targets.tolerancePixels / scale.pixelsPerSecond();
  double best = t;
  double bestDistance = tolerance;
  bool found = false;
  const auto consider = [&](double candidate) {
    const double distance = std::fabs(candidate - t);
    // At equal distance the later candidate wins, so a beat goes before an edge. At 40 pixels a
    // second, 8 pixels are 0.2 s: 3.1 goes to an edge at 3.25.
    if (distance <= bestDistance) {
      best = candidate;
      bestDistance = distance;
      found = true;
    }
  };
  for (double edge : targets.edges)
    consider(edge);
  if (targets.tempo && targets.tempo->beatsPerMinute > 0) {
    const double beat = 60 / targets.tempo->beatsPerMinute;
    consider(targets.tempo->offset + std::round((t - targets.tempo->offset) / beat) * beat);
  }
  if (found)
    return best;
  // The frame grid has no tolerance: at 25 frames a second 3.17 becomes 79 / 25 = 3.16.
  if (targets.fps > 0)
    return std::round(t * targets.fps) / targets.fps;
  return t;
}
